/*
 * Runs a parsed script against a hosted control: each command becomes a property access, method
 * call, simulated click, queued dialog answer, wait or report. Pump() executes commands in order
 * until one has to wait, then leaves the event loop free; the m_poll timer calls Tick(), which
 * tests the pending wait, takes new stdin lines and pumps on. m_next is the shared position in
 * m_commands, and m_running and m_waiting keep Pump() from being entered twice. Failures go
 * through Fail() or ModalErrors(), which end the run or, after "onfail continue", just mark it as
 * failed. Finish() reports the exit code once. Script text and output are UTF-8, while the
 * control's texts are CP949, so strings are converted at that border.
 */
#include "host/ScriptRunner.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>

#include "host/ViewDump.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/ReportList.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"

namespace host {

namespace {

using automation::Variant;
using Verb = ScriptCommand::Verb;

// Milliseconds between two ticks, so a wait notices its condition, and stdin its new lines, up to
// about this much late.
constexpr int kPollMs = 20;

std::string Cp949(const std::string& utf8) {
    return text::Utf8ToCp949(utf8);
}
std::string Utf8(const std::string& cp949) {
    return text::Cp949ToUtf8(cp949);
}

// The view's name as used in failure messages. The empty string after the switch is reached just
// for a value outside the enumerators.
const char* ViewName(ScriptView v) {
    switch (v) {
        case ScriptView::Channels:
            return "channels";
        case ScriptView::ChannelMembers:
            return "channelmembers";
        case ScriptView::Users:
            return "users";
        case ScriptView::Members:
            return "members";
        case ScriptView::History:
            return "history";
    }
    return "";
}

// Accepts a whole unquoted word that fits 32 bits. *out is written on success and left alone
// otherwise. A quoted "12" is refused, which lets a script pass digits as text.
bool ToInt(const ScriptWord& w, int* out) {
    if (w.quoted || w.text.empty()) {
        return false;
    }
    try {
        std::size_t used = 0;
        long long v = std::stoll(w.text, &used);
        // stoll stops at the first character it cannot use: for 12abc it reads 12 and sets used to
        // 2, not 5, so the word is refused. The range test is needed because long long is wider
        // than the result; numbers too big even for that throw and end in the catch.
        if (used != w.text.size() || v < INT32_MIN || v > INT32_MAX) {
            return false;
        }
        *out = static_cast<int>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A word as the type the type library gives.
std::optional<Variant> ToValue(const ScriptWord& w, automation::VarType type, std::string* error) {
    using automation::VarType;
    int n = 0;
    switch (type) {
        case VarType::I4:
            if (!ToInt(w, &n)) {
                *error = "expected a number, not \"" + w.text + "\"";
                return std::nullopt;
            }
            return Variant(static_cast<std::int32_t>(n));
        case VarType::Bool:
            // Only bare words count as a truth value; a quoted "true" falls through to the error.
            if (!w.quoted && (w.text == "true" || w.text == "on" || w.text == "1")) {
                return Variant(true);
            }
            if (!w.quoted && (w.text == "false" || w.text == "off" || w.text == "0")) {
                return Variant(false);
            }
            *error = "expected true or false, not \"" + w.text + "\"";
            return std::nullopt;
        case VarType::BStr:
            return Variant::Text(Cp949(w.text));
        case VarType::Empty:
            // Any value: a number when it reads as one.
            if (ToInt(w, &n)) {
                return Variant(static_cast<std::int32_t>(n));
            }
            return Variant::Text(Cp949(w.text));
        default:
            *error = std::string("a script cannot pass a value of type ") +
                     automation::VarTypeName(type);
            return std::nullopt;
    }
}

// A value as UTF-8 for output: texts are converted from CP949, other types use the variant's own
// description.
std::string Describe(const Variant& v) {
    if (auto t = automation::TextOf(v)) {
        return Utf8(*t);
    }
    return v.Describe();
}

// A row of a dialog's list by the text of its first column.
ui::CDialogStep RowByText(int id, std::string text, bool twice) {
    // The returned step runs later, when the dialog is up, so it owns its copy of the text. That
    // text must already be CP949, since it is compared with the list's raw item text.
    return [id, text = std::move(text), twice](ui::CDialogDriver& d) {
        ui::CReportList* list = d.Dialog().GetReportList(id);
        for (int r = 0; list != nullptr && r < list->GetItemCount(); ++r) {
            if (list->GetItemText(r, 0) == text) {
                // The search ends at the first match, so with duplicate texts the upper row gets
                // the click.
                twice ? d.DoubleClickRow(id, r) : d.ClickRow(id, r);
                return;
            }
        }
        // Reached both when no row matches and when the dialog has no list with this id, because a
        // null list skips the loop.
        d.Fail("no row \"" + Utf8(text) + "\" in list " + std::to_string(id));
    };
}

}  // namespace

ScriptRunner::ScriptRunner(HostedControl& control, HostPage& page, ui::CScriptedModalRunner& modal,
                           std::ostream& out, std::ostream& err)
    : m_control(control),
      m_page(page),
      m_modal(modal),
      m_views(control.Window()),
      m_out(out),
      m_err(err) {
    m_poll.setInterval(kPollMs);
    // The timer is a member, so it stops with the runner and the captured pointer cannot outlive
    // it there.
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Tick(); });
}

ScriptRunner::~ScriptRunner() = default;

// Translates one parsed step into a callable for the modal runner. Nothing happens to a dialog
// here; the step acts when the dialog it is queued for appears.
ui::CDialogStep ScriptRunner::ToStep(const ScriptDialogStep& s) {
    namespace step = ui::step;
    using K = ScriptDialogStep::Kind;
    switch (s.kind) {
        case K::Type:
            return step::Type(s.id, Cp949(s.text));
        case K::Clear:
            return step::ClearText(s.id);
        case K::Click:
            return step::Click(s.id);
        case K::Check:
            return step::SetChecked(s.id, s.on);
        case K::Select:
            return step::SelectItem(s.id, s.index);
        case K::Row:
        case K::DoubleRow:
            // A row named by text can be looked up only once the list exists, so it needs the
            // deferred search; a row given by index goes straight to the ready-made steps.
            if (s.byText) {
                return RowByText(s.id, Cp949(s.text), s.kind == K::DoubleRow);
            }
            return s.kind == K::Row ? step::ClickRow(s.id, s.index)
                                    : step::DoubleClickRow(s.id, s.index);
        case K::Escape:
            return step::PressEscape();
        case K::CloseBox:
            return step::CloseBox();
        case K::Read:
            // Runs while the dialog is open. The text is printed at once and also kept in m_reads,
            // from which a later dump takes it. The step holds this, so the runner must still
            // exist when the dialog comes.
            return [this, id = s.id](ui::CDialogDriver& d) {
                if (!d.Exists(id)) {
                    d.Fail("no control " + std::to_string(id) + " to read");
                    return;
                }
                Read r{d.Dialog().GetTemplateId(), id, Utf8(d.Text(id))};
                m_out << "read " << r.templateId << " " << r.id << ": " << r.text << std::endl;
                m_reads.push_back(std::move(r));
            };
    }
    return step::PressEscape();
}

// Tests a command against the control's type information without touching the control. Check()
// uses it before a run, TakeInput() for each stdin line, and SetOrGet(), Call() and StartWait()
// again just before acting, which is what lets them dereference the lookups and conversions that
// follow.
bool ScriptRunner::CheckOne(const ScriptCommand& c, std::string* error) const {
    using automation::MemberKind;
    switch (c.verb) {
        case Verb::Set:
        case Verb::Get: {
            const automation::MemberDesc* m = m_control.Member(c.name);
            if (m == nullptr || m->kind != MemberKind::Property) {
                *error = "the control has no property " + c.name + " (it has " +
                         HostedControl::Names(m_control.Interface(), false, true) + ")";
                return false;
            }
            if (c.verb == Verb::Set && m->readOnly) {
                *error = "the property " + m->name + " cannot be written";
                return false;
            }
            // The conversion is done for its verdict and the value is thrown away. A Get has no
            // value to convert, so c.values is not touched for it; a Set must carry at least one.
            return c.verb == Verb::Get || ToValue(c.values[0], m->type, error).has_value();
        }
        case Verb::Call: {
            const automation::MemberDesc* m = m_control.Member(c.name);
            if (m == nullptr || m->kind != MemberKind::Method) {
                *error = "the control has no method " + c.name + " (it has " +
                         HostedControl::Names(m_control.Interface(), true, false) + ")";
                return false;
            }
            // The counts must be equal, with no optional arguments: this also keeps params[i] in
            // range in the loop below and in Call().
            if (c.values.size() != m->params.size()) {
                std::string names;
                for (const auto& p : m->params) {
                    names += (names.empty() ? "" : ", ") + p.name;
                }
                *error = m->name + " takes " + std::to_string(m->params.size()) + " argument" +
                         (m->params.size() == 1 ? "" : "s") +
                         (names.empty() ? "" : " (" + names + ")") + ", not " +
                         std::to_string(c.values.size());
                return false;
            }
            for (std::size_t i = 0; i < c.values.size(); ++i) {
                if (!ToValue(c.values[i], m->params[i].type, error)) {
                    *error = m->name + ", " + m->params[i].name + ": " + *error;
                    return false;
                }
            }
            return true;
        }
        case Verb::Wait:
            // Event names are the one kind of wait that can be checked beforehand; the others
            // depend on what the control shows at run time.
            if (c.waitKind == ScriptWaitKind::Event && m_control.EventMember(c.name) == nullptr) {
                *error = "the control has no event " + c.name + " (it has " +
                         HostedControl::Names(m_control.EventInterface(), true, true) +
                         "; or wait for channels, channelmembers, users, members, history, "
                         "box, dialog, tab, status)";
                return false;
            }
            return true;
        default:
            return true;
    }
}

// Goes through the whole script instead of stopping at the first bad command, so that one run
// reports them all.
bool ScriptRunner::Check(const std::vector<ScriptCommand>& commands) {
    bool ok = true;
    for (const ScriptCommand& c : commands) {
        std::string error;
        if (!CheckOne(c, &error)) {
            m_err << ScriptError{c.line, error}.Describe() << std::endl;
            ok = false;
        }
    }
    return ok;
}

// Starts a script that is known in full. Nothing here sets m_finished back, so a runner serves one
// run.
void ScriptRunner::RunCommands(std::vector<ScriptCommand> commands, std::function<void(int)> done) {
    m_commands = std::move(commands);
    m_done = std::move(done);
    m_inputEnded = true;
    // Posted rather than called, so this method returns before the first command runs and done is
    // not called from inside it.
    QTimer::singleShot(0, [this] { Pump(); });
}

// Starts a run whose commands arrive line by line. The timer drives it from the start: each tick
// takes the new lines and pumps them, and the run cannot end before m_inputEnded is set.
void ScriptRunner::RunStdin(std::function<void(int)> done) {
    m_done = std::move(done);
    m_inputEnded = false;
    m_stdin = std::make_unique<StdinLines>(0);
    m_poll.start();
}

void ScriptRunner::TakeInput() {
    if (!m_stdin || m_finished || m_badInput) {
        return;
    }
    // Asked before Take(): if the input ends between the two calls, the end is noticed on the next
    // tick, after another Take() has fetched the last lines. The other order could end the run
    // with lines unread.
    bool ended = m_stdin->Ended();
    // Lines that already ran are not needed again: a run that lasts keeps only what is to come.
    if (!m_running) {
        m_commands.erase(m_commands.begin(), m_commands.begin() + static_cast<long>(m_next));
        // m_next is an index into m_commands, so it has to go back to the front together with the
        // erase.
        m_next = 0;
    }
    for (const std::string& line : m_stdin->Take()) {
        // Counted for blank and comment lines too, so that messages give the line number the user
        // sees.
        ++m_stdinLine;
        std::string error;
        auto c = ScriptParser::ParseLine(m_stdinLine, line, &error);
        if (c && !CheckOne(*c, &error)) {
            c.reset();
        }
        // No command and no error means a blank or comment line, which is skipped. An error from
        // the parser or from CheckOne() ends the input.
        if (!c && !error.empty()) {
            // The lines before it still run; nothing after it is read.
            m_badInput = ScriptError{m_stdinLine, error};
            m_inputEnded = true;
            return;
        }
        if (c) {
            m_commands.push_back(std::move(*c));
        }
    }
    m_inputEnded = ended;
}

// Runs commands from m_next on until one waits, the run finishes or none are left. With none left
// it returns and waits for more input, or settles the exit code if the input has ended.
void ScriptRunner::Pump() {
    // A command can let the event loop run, and a tick in that loop gets here again; m_running
    // turns it away so commands do not nest. During a wait it is Tick() that moves m_next on.
    if (m_running || m_finished || m_waiting) {
        return;
    }
    m_running = true;
    while (!m_finished && m_next < m_commands.size()) {
        const ScriptCommand& c = m_commands[m_next];
        Outcome o = Execute(c);
        // ModalErrors() returns true only when it has ended the run. Under "onfail continue" it
        // returns false, and the command goes on as if it had succeeded, with m_anyFailed set.
        if (o == Outcome::Failed || ModalErrors(c)) {
            if (m_finished) {
                break;
            }
            ++m_next;  // onfail continue: the failure was reported, the script goes on
            continue;
        }
        // The condition is tested at once, so a wait for something already there costs no tick.
        // Otherwise m_next stays on this command, because Tick() reads the wait from it.
        if (o == Outcome::Waiting && !WaitSatisfied(c)) {
            m_waiting = true;
            m_waitClock.start();
            m_poll.start();
            break;
        }
        ++m_next;
    }
    m_running = false;
    if (m_finished || m_waiting || m_next < m_commands.size() || !m_inputEnded) {
        return;
    }
    // Judged after all earlier lines have run, and before the unused answers, so a bad line
    // decides the exit code even if other commands failed.
    if (m_badInput) {
        m_err << m_badInput->Describe() << std::endl;
        Finish(kExitBadScript);
        return;
    }
    // Every line ran: answers queued for dialogs or menus that never came are steps that
    // did not happen.
    std::size_t unusedDialogs = m_modal.PendingDialogs();
    if (unusedDialogs > 0) {
        // m_answerLines has one entry per queued answer and the unused ones are at its end. With 5
        // queued and 2 unused the index is 3, the line of the first answer that was not used.
        int line = m_answerLines[m_answerLines.size() - unusedDialogs];
        m_err << ScriptError{line, "the dialog answer queued here was never used: no dialog came"}
                     .Describe()
              << std::endl;
        Finish(kExitFailed);
        return;
    }
    if (m_modal.PendingMenus() > 0) {
        m_err << "script: a menu pick was queued but no popup menu came" << std::endl;
        Finish(kExitFailed);
        return;
    }
    Finish(m_anyFailed ? kExitFailed : 0);
}

// The timer's step. It settles a pending wait first: satisfied or timed out moves on, still open
// returns at once, so stdin is not read during a wait.
void ScriptRunner::Tick() {
    if (m_finished) {
        return;
    }
    if (m_waiting) {
        const ScriptCommand& c = m_commands[m_next];
        // A scripted dialog can go wrong while the control is being waited for; this ends the run
        // then instead of letting the wait time out.
        if (ModalErrors(c)) {
            return;
        }
        if (WaitSatisfied(c)) {
            m_waiting = false;
            ++m_next;
        } else if (m_waitClock.elapsed() > m_waitMs) {
            // The time is printed in whole seconds: a limit of 2500 ms shows as 2 s.
            Fail(c,
                 "timed out after " + std::to_string(m_waitMs / 1000) + " s; " + WhatWasThere(c));
            // Still running means "onfail continue": the timed-out wait is given up and the next
            // command follows.
            if (m_finished) {
                return;
            }
            m_waiting = false;
            ++m_next;
        } else {
            return;
        }
    }
    TakeInput();
    // Without stdin the timer serves waits alone. It must be stopped before Pump(), which starts
    // it again if the next command waits.
    if (!m_stdin) {
        m_poll.stop();
    }
    Pump();
}

// Carries out one command and tells Pump() how it went. Failed means Fail() has already reported
// it; Waiting means the condition still has to be tested.
ScriptRunner::Outcome ScriptRunner::Execute(const ScriptCommand& c) {
    std::string error;
    switch (c.verb) {
        case Verb::Set:
        case Verb::Get:
            return SetOrGet(c);
        case Verb::Call:
            return Call(c);
        case Verb::Dialog: {
            std::vector<ui::CDialogStep> steps;
            for (const ScriptDialogStep& s : c.steps) {
                steps.push_back(ToStep(s));
            }
            // This just queues the answer, so the command has to stand before the one that opens
            // the dialog. A negative id accepts whichever dialog comes. The line is recorded
            // alongside to keep m_answerLines in step with the queue.
            m_modal.ExpectDialog(c.id < 0 ? ui::CScriptedModalRunner::kAnyDialog : c.id,
                                 std::move(steps));
            m_answerLines.push_back(c.line);
            return Outcome::Done;
        }
        case Verb::Menu:
            m_modal.ExpectMenu(c.id);
            return Outcome::Done;
        case Verb::Click:
        case Verb::DoubleClick:
        case Verb::RightClick:
            return ClickRow(c);
        case Verb::Tab:
            return SelectTab(c);
        case Verb::Button:
            if (!m_page.PressButton(c.name, &error)) {
                Fail(c, error);
                return Outcome::Failed;
            }
            return Outcome::Done;
        case Verb::Input:
            if (!m_page.TypeInto(c.name, c.text, &error)) {
                Fail(c, error);
                return Outcome::Failed;
            }
            return Outcome::Done;
        case Verb::Filter:
            if (!m_page.SetFilter(c.path, c.name, c.text, &error)) {
                Fail(c, error);
                return Outcome::Failed;
            }
            return Outcome::Done;
        case Verb::Wait:
            return StartWait(c);
        case Verb::Timeout:
            // Without a value the built-in default comes back. It applies to later waits that give
            // no timeout of their own.
            m_defaultTimeoutMs = c.timeoutMs.value_or(kDefaultTimeoutMs);
            return Outcome::Done;
        case Verb::Dump:
            return Dump(c);
        case Verb::Screenshot:
            return Screenshot(c);
        case Verb::Echo:
            m_out << c.text << std::endl;
            return Outcome::Done;
        case Verb::OnFail:
            m_keepGoing = c.keepGoing;
            return Outcome::Done;
        case Verb::Forget:
            // The answers not used are the last ones queued.
            m_answerLines.resize(m_answerLines.size() - m_modal.PendingDialogs());
            m_modal.ForgetPending();
            return Outcome::Done;
    }
    return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::SetOrGet(const ScriptCommand& c) {
    std::string error;
    if (!CheckOne(c, &error)) {
        Fail(c, error);
        return Outcome::Failed;
    }
    const automation::MemberDesc& m = *m_control.Member(c.name);
    try {
        if (c.verb == Verb::Set) {
            m_control.Invoke(m, automation::InvokeKind::PropertyPut,
                             {*ToValue(c.values[0], m.type, &error)});
        } else {
            // The value is printed under the type library's spelling of the name. Errors raised by
            // the control carry CP949 descriptions, converted in the handler below.
            Variant v = m_control.Invoke(m, automation::InvokeKind::PropertyGet, {});
            m_out << m.name << " = " << Describe(v) << std::endl;
        }
    } catch (const automation::DispatchError& e) {
        Fail(c, (c.verb == Verb::Set ? "setting " : "reading ") + m.name +
                    " failed: " + Utf8(e.description()));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::Call(const ScriptCommand& c) {
    std::string error;
    if (!CheckOne(c, &error)) {
        Fail(c, error);
        return Outcome::Failed;
    }
    const automation::MemberDesc& m = *m_control.Member(c.name);
    std::vector<Variant> args;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        // CheckOne() above made the same conversions and compared the counts, so each one yields a
        // value here.
        args.push_back(*ToValue(c.values[i], m.params[i].type, &error));
    }
    try {
        Variant result = m_control.Invoke(m, automation::InvokeKind::Method, std::move(args));
        // A method without a result prints nothing.
        if (!result.IsEmpty()) {
            m_out << m.name << " -> " << Describe(result) << std::endl;
        }
    } catch (const automation::DispatchError& e) {
        Fail(c, m.name + " failed: " + Utf8(e.description()));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Clicks a row the way a user would, with input at a point in the window. The list must therefore
// be visible and the row inside its client area; the row is not scrolled into view.
ScriptRunner::Outcome ScriptRunner::ClickRow(const ScriptCommand& c) {
    ui::CReportList* list = m_views.List(c.view);
    if (list == nullptr) {
        Fail(c, c.view == ScriptView::Members ? "no room tab is selected"
                                              : std::string("no list ") + ViewName(c.view));
        return Outcome::Failed;
    }
    if (!list->IsWindowVisible()) {
        Fail(c,
             std::string("the list ") + ViewName(c.view) + " is not shown (select its tab first)");
        return Outcome::Failed;
    }
    int row = c.row.byText ? ControlViews::FindRow(*list, c.row.text) : c.row.index;
    // Covers an index beyond the list as well as a negative result from the text search. The
    // message lists the rows that are there.
    if (row < 0 || row >= list->GetItemCount()) {
        Fail(c, std::string("no such row in ") + ViewName(c.view) + "; it holds:\n" +
                    m_views.Describe(c.view));
        return Outcome::Failed;
    }
    ui::CRect item = list->GetItemRect(row);
    ui::CRect client;
    list->GetClientRect(client);
    // A point 4 units in from the left edge at half the row's height: a row with top 40 and height
    // 20 is hit at y 50.
    ui::CPoint point{item.left + 4, item.top + item.Height() / 2};
    if (item.IsRectEmpty() || !client.PtInRect(point)) {
        Fail(c, "row " + std::to_string(row) + " of " + ViewName(c.view) + " is out of view");
        return Outcome::Failed;
    }
    if (c.verb == Verb::Click) {
        ui::CUserInput::Click(*list, point);
    } else if (c.verb == Verb::DoubleClick) {
        ui::CUserInput::DoubleClick(*list, point);
    } else {
        ui::CUserInput::RightClick(*list, point);
    }
    return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::SelectTab(const ScriptCommand& c) {
    ui::CTabStrip* tabs = m_views.Tabs();
    if (tabs == nullptr) {
        Fail(c, "the control has no tab strip");
        return Outcome::Failed;
    }
    int index = -1;
    std::string names;
    // The loop does not stop at a match because it also gathers all names for the message. If two
    // tabs share a name, the later one is selected.
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        std::string name = Utf8(tabs->GetItemText(i));
        names += (names.empty() ? "" : ", ") + name;
        if ((c.row.byText && name == c.row.text) || (!c.row.byText && i == c.row.index)) {
            index = i;
        }
    }
    if (index < 0) {
        Fail(c, "no such tab; the tabs are " + names);
        return Outcome::Failed;
    }
    m_views.ClickTab(index);
    return Outcome::Done;
}

// Fixes the time limit, the command's own or the current default, and leaves the first test of the
// condition to Pump().
ScriptRunner::Outcome ScriptRunner::StartWait(const ScriptCommand& c) {
    std::string error;
    if (!CheckOne(c, &error)) {
        Fail(c, error);
        return Outcome::Failed;
    }
    m_waitMs = c.timeoutMs.value_or(m_defaultTimeoutMs);
    return Outcome::Waiting;
}

// Tests a wait once. Events, boxes and dialogs are read from logs with cursors, so something that
// happened before the wait still counts, but one occurrence satisfies one wait. Views, tabs and
// the status line are judged by their present state.
bool ScriptRunner::WaitSatisfied(const ScriptCommand& c) {
    switch (c.waitKind) {
        case ScriptWaitKind::Event: {
            const auto& log = m_control.EventLog();
            // Each event name has its own cursor, starting at 0. If an event fired with 0, 5, 0,
            // waiting for 5 moves the cursor past the second entry, and a wait for 0 then takes
            // the third. A failed scan leaves the cursor where it was.
            std::size_t& cursor = m_eventCursor[c.name];
            for (std::size_t i = cursor; i < log.size(); ++i) {
                const HostedControl::Event& e = log[i];
                if (e.name == c.name && !e.args.empty() &&
                    e.args[0].type() == automation::VarType::I4 && e.args[0].i4() == c.number) {
                    cursor = i + 1;
                    return true;
                }
            }
            return false;
        }
        case ScriptWaitKind::View:
            return m_views.ViewHolds(c.view, c.text);
        case ScriptWaitKind::Box: {
            const auto& boxes = m_modal.MessageBoxes();
            for (std::size_t i = m_boxCursor; i < boxes.size(); ++i) {
                // A part of the text is enough. Boxes before the match are skipped for good, as
                // the cursor moves behind it.
                if (Utf8(boxes[i].text).find(c.text) != std::string::npos) {
                    m_boxCursor = i + 1;
                    return true;
                }
            }
            return false;
        }
        case ScriptWaitKind::Dialog: {
            const auto& dialogs = m_modal.Dialogs();
            for (std::size_t i = m_dialogCursor; i < dialogs.size(); ++i) {
                if (dialogs[i].templateId == c.id) {
                    // One cursor serves all template ids: after dialogs 100 and 200, waiting for
                    // 200 also passes 100, so a later wait for 100 needs a new one.
                    m_dialogCursor = i + 1;
                    return true;
                }
            }
            return false;
        }
        case ScriptWaitKind::Tab: {
            ui::CTabStrip* tabs = m_views.Tabs();
            for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i) {
                if (Utf8(tabs->GetItemText(i)) == c.text) {
                    return true;
                }
            }
            return false;
        }
        case ScriptWaitKind::Status:
            return m_page.StatusText().find(c.text) != std::string::npos;
    }
    return false;
}

// The second half of a timeout message. It shows everything logged since the start, including
// entries that earlier waits have consumed, so it can list a value that did not satisfy this wait.
std::string ScriptRunner::WhatWasThere(const ScriptCommand& c) {
    switch (c.waitKind) {
        case ScriptWaitKind::Event: {
            std::string values;
            for (const auto& e : m_control.EventLog()) {
                if (e.name == c.name) {
                    values += (values.empty() ? "" : ", ") +
                              (e.args.empty() ? std::string("-") : Describe(e.args[0]));
                }
            }
            return c.name + " fired " + (values.empty() ? "never" : "with " + values);
        }
        case ScriptWaitKind::View:
            return std::string(ViewName(c.view)) + " holds:\n" + m_views.Describe(c.view);
        case ScriptWaitKind::Box: {
            std::string texts;
            for (const auto& b : m_modal.MessageBoxes()) {
                texts += "\n  " + Utf8(b.text) + " [" + Utf8(b.caption) + "]";
            }
            return "message boxes shown:" + (texts.empty() ? std::string(" none") : texts);
        }
        case ScriptWaitKind::Dialog: {
            std::string ids;
            for (const auto& d : m_modal.Dialogs()) {
                ids += (ids.empty() ? "" : ", ") + std::to_string(d.templateId);
            }
            return "dialogs shown: " + (ids.empty() ? std::string("none") : ids);
        }
        case ScriptWaitKind::Tab: {
            std::string names;
            ui::CTabStrip* tabs = m_views.Tabs();
            for (int i = 0; tabs != nullptr && i < tabs->GetItemCount(); ++i) {
                names += (names.empty() ? "" : ", ") + Utf8(tabs->GetItemText(i));
            }
            return "the tabs are " + names;
        }
        case ScriptWaitKind::Status:
            return "the status line says: " + m_page.StatusText();
    }
    return "";
}

// Writes the state of the views and host as JSON, with what the modal runner logged since the
// previous dump.
ScriptRunner::Outcome ScriptRunner::Dump(const ScriptCommand& c) {
    QJsonObject d = ViewDump::Views(m_views);
    d["line"] = c.line;
    d["host"] = m_page.StateJson();
    // Copies the entries from the cursor on and moves the cursor to the end: with 3 boxes logged
    // and 2 already dumped, one is returned. These cursors are separate from those of the waits,
    // so a dump does not use up what a wait is looking for.
    auto since = [](const auto& all, std::size_t& cursor) {
        std::vector<std::decay_t<decltype(all[0])>> part(all.begin() + static_cast<long>(cursor),
                                                         all.end());
        cursor = all.size();
        return part;
    };
    d["messageBoxes"] = ViewDump::MessageBoxes(since(m_modal.MessageBoxes(), m_dumpBoxes));
    d["dialogs"] = ViewDump::Dialogs(since(m_modal.Dialogs(), m_dumpDialogs));
    d["menus"] = ViewDump::Menus(since(m_modal.Menus(), m_dumpMenus));
    QJsonArray reads;
    for (const Read& r : since(m_reads, m_dumpReads)) {
        reads.append(QJsonObject{
            {"template", r.templateId}, {"id", r.id}, {"text", QString::fromStdString(r.text)}});
    }
    d["reads"] = reads;
    QJsonObject events;
    for (const auto& e : m_control.EventLog()) {
        // A name met for the first time gives an empty array, to which the value is added. Unlike
        // the lists above, events cover the whole log in every dump; one whose first argument is
        // absent or not a number is kept as null.
        QJsonArray values = events[QString::fromStdString(e.name)].toArray();
        values.append(!e.args.empty() && e.args[0].type() == automation::VarType::I4
                          ? QJsonValue(e.args[0].i4())
                          : QJsonValue());
        events[QString::fromStdString(e.name)] = values;
    }
    d["events"] = events;

    // Without a path the dump is a single compact line on the output, so a reader can take it line
    // by line; a file gets the indented form and is overwritten.
    if (c.path.empty()) {
        m_out << QJsonDocument(d).toJson(QJsonDocument::Compact).toStdString() << std::endl;
        return Outcome::Done;
    }
    QFile file(QString::fromStdString(c.path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(d).toJson(QJsonDocument::Indented)) < 0) {
        Fail(c, "cannot write " + c.path + ": " + file.errorString().toStdString());
        return Outcome::Failed;
    }
    return Outcome::Done;
}

ScriptRunner::Outcome ScriptRunner::Screenshot(const ScriptCommand& c) {
    // Delivers events still queued, such as layout and update requests, so that the picture shows
    // the result of the commands before it.
    QApplication::sendPostedEvents();
    QPixmap shot = m_page.grab();
    if (!shot.save(QString::fromStdString(c.path), "PNG")) {
        Fail(c, "cannot write the screenshot " + c.path);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Reports errors the modal runner has collected since the last call, under the line of the command
// now running. Returns true if that ended the run.
bool ScriptRunner::ModalErrors(const ScriptCommand& c) {
    const auto& errors = m_modal.Errors();
    if (errors.size() <= m_errorsSeen) {
        return false;
    }
    for (std::size_t i = m_errorsSeen; i < errors.size(); ++i) {
        m_err << ScriptError{c.line, Utf8(errors[i])}.Describe() << std::endl;
    }
    // Moved on before the run is judged, so under "onfail continue" the same error is not reported
    // again by the next command or tick.
    m_errorsSeen = errors.size();
    if (m_keepGoing) {
        m_anyFailed = true;
        return false;
    }
    Finish(kExitFailed);
    return true;
}

// Prints the message with the command's source below it, then ends the run or, under "onfail
// continue", notes the failure for the final exit code. Callers must check m_finished or return
// Failed afterwards.
void ScriptRunner::Fail(const ScriptCommand& c, const std::string& message) {
    m_err << ScriptError{c.line, message}.Describe() << "\n  " << c.source << std::endl;
    if (m_keepGoing) {
        m_anyFailed = true;
        return;
    }
    Finish(kExitFailed);
}

void ScriptRunner::Finish(int code) {
    // The first exit code stands; later calls change nothing.
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_waiting = false;
    m_poll.stop();
    m_stdin.reset();
    if (m_done) {
        // Not from inside a command: the caller may end the loop.
        auto done = m_done;
        // The lambda holds a copy of the callback and not the runner, so it can still be called if
        // the runner is destroyed before the event loop gets to it.
        QTimer::singleShot(0, [done, code] { done(code); });
    }
}

}  // namespace host
