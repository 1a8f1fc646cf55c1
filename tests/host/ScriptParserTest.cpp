/*
 * Checks how lines of a host script become words, commands and errors, without starting a host.
 * The tests go from the inside out: Split cuts a line into words, ParseLine turns one line into a
 * command or an error text, and ParseText does so for a whole script and collects both. Commands
 * share one ScriptCommand struct, so a test looks at the fields its verb fills. The cases stand in
 * tables of input and expected result, and a failed check prints the line it was about.
 */
#include "host/ScriptParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::ScriptCommand;
using host::ScriptDialogStep;
using host::ScriptParser;
using host::ScriptRow;
using host::ScriptView;
using host::ScriptWaitKind;
using host::ScriptWord;
using Verb = ScriptCommand::Verb;
using Kind = ScriptDialogStep::Kind;

ScriptCommand Parse(const std::string& line) {
    std::string error;
    auto c = ScriptParser::ParseLine(7, line, &error);
    EXPECT_TRUE(c.has_value()) << line << ": " << error;
    return c.value_or(ScriptCommand{});
}

TEST(ScriptParserTest, WordsQuotesAndComments) {
    struct Case {
        const char* line;
        std::vector<ScriptWord> words;
    };
    const std::vector<Case> cases = {
        {"call  SendMessage\t\"안녕 하세요\"", {{"call"}, {"SendMessage"}, {"안녕 하세요", true}}},
        {"echo \"a \\\"b\\\" \\\\ c\\nd\"", {{"echo"}, {"a \"b\" \\ c\nd", true}}},
        {"echo \"\"", {{"echo"}, {"", true}}},
        {"echo # not this", {{"echo"}}},
        {"echo \"# this\" # not this", {{"echo"}, {"# this", true}}},
        {"   # only a comment", {}},
        {"echo a\r", {{"echo"}, {"a"}}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto words = ScriptParser::Split(c.line, &error);
        // Asks whether there is a result, not whether it holds words: a line with only a comment
        // succeeds with an empty list.
        ASSERT_TRUE(words) << c.line << ": " << error;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(ScriptParserTest, CommandsAndTheirParts) {
    ScriptCommand c = Parse("set UserName \"kim\"");
    EXPECT_EQ(c.verb, Verb::Set);
    EXPECT_EQ(c.line, 7);
    EXPECT_EQ(c.name, "UserName");
    EXPECT_EQ(c.values, (std::vector<ScriptWord>{{"kim", true}}));

    // The quoted flag survives into the values, so "Name" and the bare 12 stay distinguishable.
    c = Parse("call ListChannels \"Name\" 12");
    EXPECT_EQ(c.verb, Verb::Call);
    EXPECT_EQ(c.values, (std::vector<ScriptWord>{{"Name", true}, {"12"}}));
    EXPECT_TRUE(Parse("call Login").values.empty());

    c = Parse(
        "dialog 130 type 131 \"비밀방\" check 134 on select 132 8 row 151 \"이영희\" "
        "dblrow 151 2 read 161 clear 136 click 183 escape close ok cancel");
    EXPECT_EQ(c.verb, Verb::Dialog);
    EXPECT_EQ(c.id, 130);
    // A row given by text has the number -1 and the first flag set, as in row 151; one given by
    // index has the number and no text, as in dblrow 151 2. The last flag is the on of check. The
    // words ok and cancel become clicks on ids 1 and 2, and escape and close carry id 0.
    std::vector<ScriptDialogStep> steps = {
        {Kind::Type, 131, "비밀방", 0, false, false}, {Kind::Check, 134, "", 0, false, true},
        {Kind::Select, 132, "", 8, false, false},     {Kind::Row, 151, "이영희", -1, true, false},
        {Kind::DoubleRow, 151, "", 2, false, false},  {Kind::Read, 161, "", 0, false, false},
        {Kind::Clear, 136, "", 0, false, false},      {Kind::Click, 183, "", 0, false, false},
        {Kind::Escape, 0, "", 0, false, false},       {Kind::CloseBox, 0, "", 0, false, false},
        {Kind::Click, 1, "", 0, false, false},        {Kind::Click, 2, "", 0, false, false},
    };
    EXPECT_EQ(c.steps, steps);
    // The words any and none turn into reserved ids, -1 for any dialog and 0 for no menu item.
    EXPECT_EQ(Parse("dialog any escape").id, -1);
    EXPECT_EQ(Parse("menu 421").id, 421);
    EXPECT_EQ(Parse("menu none").id, 0);

    c = Parse("rclick members \"이영희\"");
    EXPECT_EQ(c.verb, Verb::RightClick);
    EXPECT_EQ(c.view, ScriptView::Members);
    EXPECT_EQ(c.row, (ScriptRow{-1, "이영희", true}));
    c = Parse("dblclick channels 3");
    // Quoting decides between index and text: a bare 3 is row 3, while "12" in quotes is the row
    // with that text, though it is all digits.
    EXPECT_EQ(c.row, (ScriptRow{3, "", false}));
    EXPECT_EQ(Parse("click users \"12\"").row, (ScriptRow{-1, "12", true}));
    EXPECT_EQ(Parse("tab \"비밀방\"").row, (ScriptRow{-1, "비밀방", true}));

    c = Parse("filter channels Topic \"주제\"");
    // The list to filter is kept in path, the field that holds the file name for dump and
    // screenshot; name holds the column.
    EXPECT_EQ(c.path, "channels");
    EXPECT_EQ(c.name, "Topic");
    EXPECT_EQ(c.text, "주제");
    c = Parse("input message \"/red 안녕\"");
    EXPECT_EQ(c.name, "message");
    EXPECT_EQ(c.text, "/red 안녕");
    EXPECT_EQ(Parse("button \"나가기\"").name, "나가기");

    // Scripts give seconds and the command holds milliseconds, so 30 becomes 30000.
    EXPECT_EQ(Parse("timeout 30").timeoutMs, 30000);
    EXPECT_EQ(Parse("dump").path, "");
    EXPECT_EQ(Parse("dump out.json").path, "out.json");
    EXPECT_EQ(Parse("screenshot \"a b.png\"").path, "a b.png");
    // The words are joined again with single blanks, and the quotes are gone.
    EXPECT_EQ(Parse("echo two words \"and more\"").text, "two words and more");
    EXPECT_TRUE(Parse("onfail continue").keepGoing);
    EXPECT_FALSE(Parse("onfail stop").keepGoing);
    EXPECT_EQ(Parse("forget").verb, Verb::Forget);
}

TEST(ScriptParserTest, Waits) {
    struct Case {
        const char* line;
        ScriptWaitKind kind;
        std::string name;
        std::string text;
        int number;
        // Empty when the line names no timeout, which is not the same as a timeout of 0.
        std::optional<int> timeoutMs;
    };
    // An event is waited for by name and number, and the number may be negative, unlike a row
    // index. The other kinds here wait for a text, quoted or not. A trailing timeout is in
    // seconds, so 3 gives 3000.
    const std::vector<Case> cases = {
        {"wait OnConnectionState 4", ScriptWaitKind::Event, "OnConnectionState", "", 4, {}},
        {"wait OnTabSelChanged -1 timeout 3", ScriptWaitKind::Event, "OnTabSelChanged", "", -1,
         3000},
        {"wait history \"안녕\"", ScriptWaitKind::View, "", "안녕", 0, {}},
        {"wait users kim timeout 0", ScriptWaitKind::View, "", "kim", 0, 0},
        {"wait box \"로그인\"", ScriptWaitKind::Box, "", "로그인", 0, {}},
        {"wait tab \"비밀방\"", ScriptWaitKind::Tab, "", "비밀방", 0, {}},
        {"wait status \"초 후에\"", ScriptWaitKind::Status, "", "초 후에", 0, {}},
    };
    for (const Case& c : cases) {
        ScriptCommand w = Parse(c.line);
        EXPECT_EQ(w.verb, Verb::Wait) << c.line;
        EXPECT_EQ(w.waitKind, c.kind) << c.line;
        EXPECT_EQ(w.name, c.name) << c.line;
        EXPECT_EQ(w.text, c.text) << c.line;
        EXPECT_EQ(w.number, c.number) << c.line;
        EXPECT_EQ(w.timeoutMs, c.timeoutMs) << c.line;
    }
    ScriptCommand d = Parse("wait dialog 170");
    EXPECT_EQ(d.waitKind, ScriptWaitKind::Dialog);
    EXPECT_EQ(d.id, 170);
    EXPECT_EQ(Parse("wait members x").view, ScriptView::Members);
}

TEST(ScriptParserTest, LinesThatAreNoCommandSayWhy) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Quotes count here too: "call" in quotes is no command, and "4" in quotes is no event value.
    // The lists allowed depend on the command, so history can be waited for but not clicked.
    // Timeouts outside 0 to 3600 seconds are refused, both after a wait and on their own.
    const std::vector<Case> cases = {
        {"fly away", "unknown command \"fly\""},
        {"\"call\" Login", "unknown command \"call\""},
        {"echo \"open", "a quoted text is not closed"},
        {"echo \"a\"b", "put a blank after the closing quote"},
        {"echo a\"b\"", "a quote inside a word; quote the whole word"},
        {"set UserName", "set: missing the value to set"},
        {"set", "set: missing the name of a property"},
        {"set \"UserName\" x", "set: missing the name of a property"},
        {"call", "call: missing the name of a method"},
        {"dialog", "dialog: expected the template id of the dialog, or any (a number)"},
        {"dialog 120", "dialog: a dialog answer needs at least one step"},
        {"dialog 120 type", "dialog: expected the id of the edit to type into (a number)"},
        {"dialog 120 type 121", "dialog: missing the text to type"},
        {"dialog 120 check 134 maybe", "dialog: check takes on or off, not \"maybe\""},
        {"dialog 120 jump", "dialog: unknown dialog step \"jump\""},
        {"menu first", "menu: expected the id of the menu item, or none (a number), not \"first\""},
        {"click rooms 1", "click: unknown list \"rooms\""},
        {"click history 1", "click: unknown list \"history\""},
        {"click users", "click: missing a row"},
        {"click users -1", "click: a row index cannot be negative"},
        {"input nickname x", "input: unknown field \"nickname\""},
        {"filter rooms Name x", "filter: filter takes channels or users, not \"rooms\""},
        {"wait", "wait: missing what to wait for"},
        {"wait OnConnectionState", "wait: expected the event's value (a number)"},
        {"wait OnConnectionState \"4\"", "wait: expected the event's value (a number)"},
        {"wait history", "wait: missing the text to wait for"},
        {"wait box x timeout", "wait: expected the seconds of the timeout (a number)"},
        {"wait box x timeout 9999", "wait: a timeout is 0 to 3600 seconds"},
        {"wait box x soon", "wait: unexpected \"soon\""},
        {"timeout -1", "timeout: a timeout is 0 to 3600 seconds"},
        {"screenshot", "screenshot: missing the file to write"},
        {"get UserName now", "get: unexpected \"now\""},
        {"onfail", "onfail: missing stop or continue"},
        {"onfail later", "onfail: onfail takes stop or continue, not \"later\""},
        {"forget 190", "forget: unexpected \"190\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptParser::ParseLine(1, c.line, &error)) << c.line;
        // rfind with position 0 matches only at the start, so the expected text is a prefix. A
        // message may go on after it, for instance by naming the word it got instead.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.line << "\n  got: " << error;
    }
}

TEST(ScriptParserTest, AWholeScriptKeepsItsLineNumbers) {
    auto r = ScriptParser::ParseText(
        "# login\n\ncall Login\nbogus\r\nwait OnConnectionState 4\n"
        "echo \"x\n");
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].line, 3);
    EXPECT_EQ(r.commands[1].line, 5);
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_EQ(r.errors[0].Describe(), "script:4: unknown command \"bogus\"");
    EXPECT_EQ(r.errors[1].line, 6);
    // An empty text is a valid script with nothing to do, not an error.
    EXPECT_TRUE(ScriptParser::ParseText("").commands.empty());
    EXPECT_TRUE(ScriptParser::ParseText("").errors.empty());
}

}  // namespace
