// Runs a host script: each command in turn, on the event loop, never blocking it. A
// wait lets the loop run until its condition holds or its time is up. The first failed
// command ends the script; so does a dialog nobody queued an answer for. After "onfail
// continue" each failure is reported and the script goes on, for long runs that drive
// the host and read what went wrong.
//
// Exit codes: 0 every command and wait succeeded; 1 one failed; 2 the script is not a
// script (a line that is no command, a member or event the control does not have).
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/ControlViews.h"
#include "host/HostPage.h"
#include "host/HostedControl.h"
#include "host/ScriptCommand.h"
#include "host/ScriptParser.h"
#include "host/StdinLines.h"
#include "platform/ui/ScriptedModalRunner.h"

namespace host {

class ScriptRunner {
public:
    static constexpr int kExitFailed = 1;
    static constexpr int kExitBadScript = 2;
    static constexpr int kDefaultTimeoutMs = 15000;

    // modal: the scripted runner in the modality seam for the whole run.
    ScriptRunner(HostedControl& control, HostPage& page, ui::CScriptedModalRunner& modal,
                 std::ostream& out, std::ostream& err);
    ~ScriptRunner();

    // Checks a whole script against the control's members and events. False when it
    // has errors; each is printed with its line number.
    bool Check(const std::vector<ScriptCommand>& commands);

    // Runs commands given in full, or lines as they arrive on standard input. done gets
    // the exit code.
    void RunCommands(std::vector<ScriptCommand> commands, std::function<void(int)> done);
    void RunStdin(std::function<void(int)> done);

private:
    enum class Outcome { Done, Waiting, Failed };

    void Pump();
    void TakeInput();
    Outcome Execute(const ScriptCommand& c);
    Outcome Call(const ScriptCommand& c);
    Outcome SetOrGet(const ScriptCommand& c);
    Outcome ClickRow(const ScriptCommand& c);
    Outcome SelectTab(const ScriptCommand& c);
    Outcome StartWait(const ScriptCommand& c);
    Outcome Dump(const ScriptCommand& c);
    Outcome Screenshot(const ScriptCommand& c);
    void Tick();
    // True when the wait's condition holds now (and takes what it found).
    bool WaitSatisfied(const ScriptCommand& c);
    std::string WhatWasThere(const ScriptCommand& c);
    bool CheckOne(const ScriptCommand& c, std::string* error) const;
    // Reports what the modality seam had no answer for; true when that ended the script.
    bool ModalErrors(const ScriptCommand& c);
    void Fail(const ScriptCommand& c, const std::string& message);
    ui::CDialogStep ToStep(const ScriptDialogStep& s);
    void Finish(int code);

    HostedControl& m_control;
    HostPage& m_page;
    ui::CScriptedModalRunner& m_modal;
    ControlViews m_views;
    std::ostream& m_out;
    std::ostream& m_err;

    std::vector<ScriptCommand> m_commands;
    std::size_t m_next = 0;
    std::unique_ptr<StdinLines> m_stdin;
    int m_stdinLine = 0;
    bool m_inputEnded = true;
    std::optional<ScriptError> m_badInput;  // the line of standard input that is no command
    bool m_running = false;
    bool m_finished = false;
    bool m_keepGoing = false;  // onfail continue
    bool m_anyFailed = false;
    std::function<void(int)> m_done;

    QTimer m_poll;
    QElapsedTimer m_waitClock;
    int m_waitMs = 0;
    bool m_waiting = false;
    int m_defaultTimeoutMs = kDefaultTimeoutMs;

    // How far waits and dumps have read the logs.
    std::map<std::string, std::size_t> m_eventCursor;
    std::size_t m_boxCursor = 0;
    std::size_t m_dialogCursor = 0;
    std::size_t m_errorsSeen = 0;
    std::size_t m_dumpBoxes = 0;
    std::size_t m_dumpDialogs = 0;
    std::size_t m_dumpMenus = 0;
    std::vector<int> m_answerLines;  // lines that queued a dialog answer, in order
    // Texts that dialog answers read ("read ID").
    struct Read {
        int templateId = 0;
        int id = 0;
        std::string text;  // UTF-8
    };
    std::vector<Read> m_reads;
    std::size_t m_dumpReads = 0;
};

}  // namespace host
