// The one rule of the modality seam: while any modal dialog, message box or popup menu
// is open, whoever opened it and whichever runner shows it, posted events wait, and are
// delivered in order once it closes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/automation/EventQueue.h"
#include "platform/automation/Object.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/UserInput.h"

namespace {

using automation::EventQueue;

constexpr int kTemplate = 9130;
constexpr int kMenu = 9400;

void RegisterResources() {
    ui::CDialogTemplate t;
    t.id = kTemplate;
    t.caption = "modal";
    t.cx = 100;
    t.cy = 40;
    t.controls = {{ui::IDOK,
                   ui::CControlKind::PushButton,
                   "OK",
                   10,
                   10,
                   50,
                   14,
                   ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP,
                   0,
                   {}}};
    ui::CResources::RegisterDialog(t);
    ui::CMenuTemplate menu;
    menu.id = kMenu;
    menu.popups = {{"_Member_", {{410, "whisper", false}}}};
    ui::CResources::RegisterMenu(menu);
}

// A runner that does what any nested loop does: while its modal is open it turns the
// event loop, during which an event is posted.
class CTurningRunner final : public ui::CModalRunner {
public:
    std::vector<std::string>* log = nullptr;
    int RunDialog(ui::CDialogBox& dialog) override {
        Turn("dialog");
        dialog.EndDialog(ui::IDOK);
        return ui::IDOK;
    }
    int RunMessageBox(ui::CWnd*, const std::string&, const std::string&) override {
        Turn("box");
        return ui::IDOK;
    }
    int RunPopupMenu(const ui::CPopupMenu&, ui::CPoint, ui::CWnd*) override {
        Turn("menu");
        return 0;
    }

private:
    void Turn(const std::string& what) {
        EventQueue::Instance().Post([l = log, what] { l->push_back("event posted in " + what); });
        ui::CApplication::ProcessPendingEvents();
        EventQueue::Instance().DrainForTest();
        log->push_back(what + " closes");
    }
};

// The three kinds of modal, each opened owned by a window; every runner used here ends
// a dialog with OK.
struct ModalCase {
    const char* name;
    std::function<void(ui::CWnd& owner)> open;
};
const ModalCase kModals[] = {
    {"dialog",
     [](ui::CWnd& owner) {
         ui::CDialogBox dlg(kTemplate, &owner);
         EXPECT_EQ(dlg.DoModal(), ui::IDOK);
     }},
    {"box", [](ui::CWnd& owner) { ui::ShowMessageBox(&owner, "text", "caption"); }},
    {"menu",
     [](ui::CWnd& owner) {
         ui::CPopupMenu menu;
         ASSERT_TRUE(menu.Load(kMenu, 0));
         menu.Track(0, ui::CPoint{1, 1}, &owner);
     }},
};

class ModalityTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        RegisterResources();
        ui::CApplication::ProcessPendingEvents();
    }
};

TEST_F(ModalityTest, EventsWaitWhileAnyModalIsOpenWhicheverRunnerShowsIt) {
    for (const ModalCase& c : kModals) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        CTurningRunner runner;
        runner.log = &log;
        ui::CModalRunner* previous = ui::CModalRunner::Install(&runner);
        EventQueue::Instance().Post([&] { log.push_back("event posted before"); });
        c.open(top);
        ui::CModalRunner::Install(previous);
        ui::CApplication::ProcessPendingEvents();
        const std::string name = c.name;
        EXPECT_EQ(log, (std::vector<std::string>{name + " closes", "event posted before",
                                                 "event posted in " + name}));
        EXPECT_FALSE(EventQueue::Instance().Held());
    }
}

// An automation object that is a window, as a control is, with a child window of its
// own, as a control's room is.
class CObjectWnd final : public ui::CWnd, public automation::Object {
public:
    explicit CObjectWnd(std::vector<std::string>& log) : m_log(log) {}
    ~CObjectWnd() override { m_log.push_back("owner gone"); }
    ui::CWnd m_inner;

private:
    std::vector<std::string>& m_log;
};

// A runner that lets go of the modal's owner while the modal is open.
class CLettingGoRunner final : public ui::CModalRunner {
public:
    automation::Ref<CObjectWnd> owner;
    std::vector<std::string>* log = nullptr;
    int RunDialog(ui::CDialogBox& dialog) override {
        LetGo();
        dialog.EndDialog(ui::IDOK);
        return ui::IDOK;
    }
    int RunMessageBox(ui::CWnd*, const std::string&, const std::string&) override {
        LetGo();
        return ui::IDOK;
    }
    int RunPopupMenu(const ui::CPopupMenu&, ui::CPoint, ui::CWnd*) override {
        LetGo();
        return 0;
    }

private:
    void LetGo() {
        owner.reset();
        ui::CApplication::ProcessPendingEvents();
        log->push_back("modal closes");
    }
};

// Whoever let go of an object while its modal (or a modal of its child) was open, the
// object lives until the code that opened the modal has returned and the loop turns.
TEST_F(ModalityTest, TheOwnerOfAnOpenModalLivesUntilItHasClosed) {
    for (const ModalCase& c : kModals) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        CLettingGoRunner runner;
        runner.log = &log;
        runner.owner = automation::MakeRef<CObjectWnd>(log);
        CObjectWnd* owner = runner.owner.get();
        ASSERT_TRUE(owner->Create(ui::WS_CHILD, ui::CRect(), &top, 1));
        ASSERT_TRUE(owner->m_inner.Create(ui::WS_CHILD, ui::CRect(), owner, 2));
        ui::CModalRunner* previous = ui::CModalRunner::Install(&runner);
        c.open(owner->m_inner);
        log.push_back("opener returns");
        ui::CModalRunner::Install(previous);
        ui::CApplication::ProcessPendingEvents();
        EXPECT_EQ(log, (std::vector<std::string>{"modal closes", "opener returns", "owner gone"}));
    }
}

// The scripted runner's steps are a user's actions inside the open dialog; a message
// box opened from the dialog keeps the events waiting too, until the dialog closes.
TEST_F(ModalityTest, ScriptedDialogAndABoxInsideItHoldEventsUntilTheDialogCloses) {
    std::vector<std::string> log;
    ui::CScriptedModalRunner runner;
    ui::CDialogBox dlg(kTemplate, &top);
    runner.ExpectDialog(kTemplate,
                        {ui::step::Inspect([&](ui::CDialogDriver&) {
                             EventQueue::Instance().Post([&] { log.push_back("event"); });
                             ui::ShowMessageBox(&dlg, "inside", "caption");
                             ui::CApplication::ProcessPendingEvents();
                             log.push_back("box closed, dialog open");
                         }),
                         ui::step::Click(ui::IDOK)});
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    log.push_back("dialog closed");
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"box closed, dialog open", "dialog closed", "event"}));
    EXPECT_TRUE(runner.Errors().empty());
}

// What happens while a scripted menu is open (an event arrives, the loop turns) waits
// until the menu closes.
TEST_F(ModalityTest, ScriptedMenuHoldsEventsWhileOpen) {
    std::vector<std::string> log;
    ui::CScriptedModalRunner runner;
    runner.ExpectMenu(0, [&] {
        EventQueue::Instance().Post([&] { log.push_back("event"); });
        ui::CApplication::ProcessPendingEvents();
        log.push_back("menu open");
    });
    ui::CPopupMenu menu;
    ASSERT_TRUE(menu.Load(kMenu, 0));
    EXPECT_EQ(menu.Track(0, ui::CPoint{1, 1}, &top), 0);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"menu open", "event"}));
    EXPECT_TRUE(runner.Errors().empty());
}

// The application's own runner: Qt's nested loop turns and runs posted work, but no
// posted event; the event follows the dialog's end.
TEST_F(ModalityTest, QtNestedLoopRunsWorkButNoEvent) {
    ASSERT_EQ(ui::CModalRunner::Install(nullptr), nullptr);
    std::vector<std::string> log;
    ui::CDialogBox dlg(kTemplate, &top);
    ui::QtEventLoop loop;
    loop.Post([&] {
        EventQueue::Instance().Post([&] { log.push_back("event"); });
        // Queued after the event's delivery would be, had the dialog let it through.
        loop.Post([&] {
            log.push_back("OK clicked");
            ui::CWnd* ok = dlg.GetDlgItem(ui::IDOK);
            ui::CRect r;
            ok->GetClientRect(r);
            ui::CUserInput::Click(*ok, ui::CPoint{r.Width() / 2, r.Height() / 2});
        });
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"OK clicked", "event"}));
}

}  // namespace
