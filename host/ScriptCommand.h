// One line of a host script, as the parser understood it. Texts are UTF-8, as written.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

// A word of a line: bare, or quoted ("..." with \" \\ \n \t inside).
struct ScriptWord {
    std::string text;
    bool quoted = false;
    friend bool operator==(const ScriptWord&, const ScriptWord&) = default;
};

// The control's views a script can click and wait on.
enum class ScriptView { Channels, ChannelMembers, Users, Members, History };

// A row of a list: by index, or the first row whose first column is the text.
struct ScriptRow {
    int index = -1;
    std::string text;
    bool byText = false;
    friend bool operator==(const ScriptRow&, const ScriptRow&) = default;
};

// One thing done in the next dialog, as a user would do it.
struct ScriptDialogStep {
    enum class Kind { Type, Clear, Click, Check, Select, Row, DoubleRow, Escape, CloseBox, Read };
    Kind kind = Kind::Click;
    int id = 0;
    std::string text;     // Type; Row and DoubleRow by the text of the first column
    int index = 0;        // Select, Row, DoubleRow
    bool byText = false;  // Row, DoubleRow
    bool on = false;      // Check
    friend bool operator==(const ScriptDialogStep&, const ScriptDialogStep&) = default;
};

enum class ScriptWaitKind { Event, View, Box, Dialog, Tab, Status };

struct ScriptCommand {
    enum class Verb {
        Set,          // set PROPERTY VALUE
        Get,          // get PROPERTY
        Call,         // call METHOD [VALUE...]
        Dialog,       // dialog ID|any STEP...
        Menu,         // menu ID|none
        Click,        // click VIEW ROW
        DoubleClick,  // dblclick VIEW ROW
        RightClick,   // rclick VIEW ROW
        Tab,          // tab INDEX|TEXT
        Button,       // button LABEL
        Input,        // input message|channelkey|userkey TEXT
        Filter,       // filter channels|users ITEM KEY
        Wait,         // wait ... [timeout SECONDS]
        Timeout,      // timeout SECONDS
        Dump,         // dump [FILE]
        Screenshot,   // screenshot FILE
        Echo,         // echo TEXT...
        OnFail,       // onfail stop|continue
        Forget,       // forget
    };

    int line = 0;
    std::string source;  // the line as written
    Verb verb = Verb::Echo;

    std::string name;                // member, event, field, button label, list item name
    std::vector<ScriptWord> values;  // arguments of a call, the value of a set
    int id = 0;                      // dialog template (-1 any), menu item (0 none)
    std::vector<ScriptDialogStep> steps;
    ScriptView view = ScriptView::Channels;
    ScriptRow row;  // click, dblclick, rclick, tab
    ScriptWaitKind waitKind = ScriptWaitKind::Event;
    std::string text;              // what a wait looks for, an input's text, a filter key
    int number = 0;                // the event value a wait looks for
    std::optional<int> timeoutMs;  // a wait's own timeout; timeout's new default
    std::string path;              // dump, screenshot
    bool keepGoing = false;        // onfail continue
};

}  // namespace host
