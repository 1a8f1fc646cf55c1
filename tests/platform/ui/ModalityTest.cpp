// The one rule of the modality seam: while any modal dialog, message box or popup menu
// is open, whoever opened it and whichever runner shows it, posted events wait, and are
// delivered in order once it closes, except those that may go under a modal (their
// handlers only draw) while nothing waits before them. A message box that an event's
// handler raises is no modal: it is shown without waiting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/automation/EventQueue.h"
#include "platform/automation/Object.h"
#include "platform/text/Cp949.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/QtEventLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/detail/WindowState.h"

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

// Posts an event that may go under a modal, as one whose handler only draws.
void PostDrawing(std::vector<std::string>* log, const std::string& what) {
    EventQueue::Instance().Post([log, what] { log->push_back(what); },
                                [] { return EventQueue::UnderModal::Goes; });
}

// A runner that does what any nested loop does: while its modal is open it turns the
// event loop, during which an event is posted (one that waits, or one that draws).
class CTurningRunner final : public ui::CModalRunner {
public:
    std::vector<std::string>* log = nullptr;
    bool postDrawing = false;
    int RunDialog(ui::CDialogBox& dialog) override {
        Turn("dialog");
        dialog.EndDialog(ui::IDOK);
        return ui::IDOK;
    }
    int RunMessageBox(ui::CWnd*, const std::string&, const std::string&) override {
        Turn("box");
        return ui::IDOK;
    }
    void RunModelessMessageBox(ui::CWnd*, const std::string& text, const std::string&) override {
        log->push_back("box \"" + text + "\" shown without waiting");
    }
    int RunPopupMenu(const ui::CPopupMenu&, ui::CPoint, ui::CWnd*) override {
        Turn("menu");
        return 0;
    }

private:
    void Turn(const std::string& what) {
        const std::string posted = "event posted in " + what;
        if (postDrawing) {
            PostDrawing(log, posted);
        } else {
            EventQueue::Instance().Post([l = log, posted] { l->push_back(posted); });
        }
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
        EXPECT_FALSE(EventQueue::Instance().ModalOpen());
    }
}

TEST_F(ModalityTest, WhatOnlyDrawsGoesWhileAnyModalIsOpenUnlessAnEventWaitsBeforeIt) {
    for (const ModalCase& c : kModals) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        CTurningRunner runner;
        runner.postDrawing = true;
        ui::CModalRunner* previous = ui::CModalRunner::Install(&runner);

        std::vector<std::string> log;
        runner.log = &log;
        c.open(top);
        EXPECT_EQ(log, (std::vector<std::string>{"event posted in " + name, name + " closes"}));

        log.clear();
        EventQueue::Instance().Post([&] { log.push_back("event posted before"); });
        c.open(top);
        ui::CApplication::ProcessPendingEvents();
        EXPECT_EQ(log, (std::vector<std::string>{name + " closes", "event posted before",
                                                 "event posted in " + name}));
        ui::CModalRunner::Install(previous);
    }
}

// A box that an event's handler raises holds up neither the handler nor the events after
// it, whichever runner shows it; the same box from outside any handler is modal.
TEST_F(ModalityTest, ABoxRaisedByAHandlerIsShownWithoutWaiting) {
    std::vector<std::string> log;
    CTurningRunner runner;
    runner.log = &log;
    ui::CModalRunner* previous = ui::CModalRunner::Install(&runner);
    EventQueue::Instance().Post([&] {
        EXPECT_EQ(ui::ShowMessageBox(&top, "lost", "error"), ui::IDOK);
        log.push_back("handler goes on");
    });
    EventQueue::Instance().Post([&] { log.push_back("next event"); });
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"box \"lost\" shown without waiting",
                                             "handler goes on", "next event"}));
    ui::CModalRunner::Install(previous);

    // The scripted runner records both kinds, and which they were.
    ui::CScriptedModalRunner scripted;
    EventQueue::Instance().Post([&] { ui::ShowMessageBox(&top, "in a handler", "caption"); });
    ui::CApplication::ProcessPendingEvents();
    ui::ShowMessageBox(&top, "from a click", "caption");
    ASSERT_EQ(scripted.MessageBoxes().size(), 2u);
    EXPECT_EQ(scripted.MessageBoxes()[0].text, "in a handler");
    EXPECT_FALSE(scripted.MessageBoxes()[0].modal);
    EXPECT_EQ(scripted.MessageBoxes()[0].owner, &top);
    EXPECT_EQ(scripted.MessageBoxes()[1].text, "from a click");
    EXPECT_TRUE(scripted.MessageBoxes()[1].modal);
}

// A box shown from a dialog that a handler opened answers the user inside that dialog:
// it is modal.
TEST_F(ModalityTest, ABoxInADialogThatAHandlerOpenedIsModal) {
    ui::CScriptedModalRunner runner;
    ui::CDialogBox dlg(kTemplate, &top);
    runner.ExpectDialog(kTemplate, {ui::step::Inspect([&](ui::CDialogDriver&) {
                                        ui::ShowMessageBox(&dlg, "inside", "caption");
                                    }),
                                    ui::step::Click(ui::IDOK)});
    EventQueue::Instance().Post([&] { dlg.DoModal(); });
    ui::CApplication::ProcessPendingEvents();
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_TRUE(runner.MessageBoxes()[0].modal);
    EXPECT_TRUE(runner.Errors().empty());
}

// The application's runner shows a handler's box as a window of the owner's, with the
// same text, caption and 확인, and the handler has gone on before anyone presses it.
TEST_F(ModalityTest, QtShowsAHandlersBoxWithoutANestedLoop) {
    ASSERT_EQ(ui::CModalRunner::Install(nullptr), nullptr);
    QWidget* window = top.State()->widget->window();
    bool goneOn = false;
    bool nestedLoop = false;
    EventQueue::Instance().Post([&] {
        EXPECT_EQ(ui::ShowMessageBox(&top, KO("접속이 끊어졌습니다"), KO("에러")), ui::IDOK);
        goneOn = true;
    });
    // Work queued behind the event: had the box a loop of its own, this would run in it.
    ui::QtEventLoop loop;
    loop.Post([&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            nestedLoop = true;
            modal->close();
        }
    });
    ui::CApplication::ProcessPendingEvents();
    EXPECT_TRUE(goneOn);
    EXPECT_FALSE(nestedLoop);
    const QList<QMessageBox*> boxes = window->findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    QMessageBox* box = boxes.front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->text(), QString::fromUtf8("접속이 끊어졌습니다"));
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("에러"));
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), QString::fromUtf8("확인"));

    // Pressing 확인 later closes it for good.
    QPointer<QMessageBox> alive(box);
    box->buttons().front()->click();
    ui::CApplication::ProcessPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

// A server that sends error after error: the boxes its handlers raise stay few, and one
// that is already open is not opened twice.
TEST_F(ModalityTest, QtKeepsTheBoxesOfAFloodFew) {
    ASSERT_EQ(ui::CModalRunner::Install(nullptr), nullptr);
    QWidget* window = top.State()->widget->window();
    for (int i = 0; i < 20; ++i) {
        EventQueue::Instance().Post([&] { ui::ShowMessageBox(&top, "again", "error"); });
        EventQueue::Instance().Post(
            [&, i] { ui::ShowMessageBox(&top, "error " + std::to_string(i), "error"); });
    }
    ui::CApplication::ProcessPendingEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int open = 0;
    int again = 0;
    bool newestOpen = false;
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
        if (box->isVisible()) {
            ++open;
            again += box->text() == QStringLiteral("again") ? 1 : 0;
            newestOpen = newestOpen || box->text() == QStringLiteral("error 19");
        }
    }
    EXPECT_LE(open, 8);
    EXPECT_LE(again, 1);
    EXPECT_TRUE(newestOpen) << "the newest box is the one to keep";
    for (QMessageBox* box : window->findChildren<QMessageBox*>()) {
        box->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    void RunModelessMessageBox(ui::CWnd*, const std::string&, const std::string&) override {}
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

// A runner that runs a step of the test while its dialog or menu is open.
class CHookRunner final : public ui::CModalRunner {
public:
    std::function<void()> inDialog;
    std::function<void()> inMenu;
    int RunDialog(ui::CDialogBox& dialog) override {
        inDialog();
        dialog.EndDialog(ui::IDOK);
        return ui::IDOK;
    }
    int RunMessageBox(ui::CWnd*, const std::string&, const std::string&) override {
        return ui::IDOK;
    }
    void RunModelessMessageBox(ui::CWnd*, const std::string&, const std::string&) override {}
    int RunPopupMenu(const ui::CPopupMenu&, ui::CPoint, ui::CWnd*) override {
        inMenu();
        return 0;
    }
};

// A menu's pick opens a dialog at once, as a room's member menu does: what only draws
// flows under that dialog, and the owner that the host let go of while the menu was open
// lives until the dialog, too, has closed and its opener has returned, even when the
// dialog's own owners are others.
TEST_F(ModalityTest, AnOwnerLetGoInAMenuLivesThroughTheDialogThatFollowsIt) {
    std::vector<std::string> log;
    auto owner = automation::MakeRef<CObjectWnd>(log);
    CObjectWnd* raw = owner.get();
    ASSERT_TRUE(raw->Create(ui::WS_CHILD, ui::CRect(), &top, 1));
    ASSERT_TRUE(raw->m_inner.Create(ui::WS_CHILD, ui::CRect(), raw, 2));
    CHookRunner runner;
    runner.inMenu = [&] {
        owner.reset();
        ui::CApplication::ProcessPendingEvents();
        log.push_back("menu closes");
    };
    runner.inDialog = [&] {
        PostDrawing(&log, "line under the dialog");
        ui::CApplication::ProcessPendingEvents();
        log.push_back("dialog closes");
    };
    ui::CModalRunner* previous = ui::CModalRunner::Install(&runner);
    ui::CPopupMenu menu;
    ASSERT_TRUE(menu.Load(kMenu, 0));
    menu.Track(0, ui::CPoint{1, 1}, &raw->m_inner);
    {
        ui::CDialogBox dlg(kTemplate, &top);
        dlg.DoModal();
    }
    log.push_back("opener returns");
    ui::CModalRunner::Install(previous);
    ui::CApplication::ProcessPendingEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"menu closes", "line under the dialog",
                                             "dialog closes", "opener returns", "owner gone"}));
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

// The application's own runner: Qt's nested loop turns and runs posted work, and delivers
// what only draws, but no event that waits; that one follows the dialog's end.
TEST_F(ModalityTest, QtNestedLoopRunsWorkAndDrawingButNoEventThatWaits) {
    ASSERT_EQ(ui::CModalRunner::Install(nullptr), nullptr);
    std::vector<std::string> log;
    ui::CDialogBox dlg(kTemplate, &top);
    ui::QtEventLoop loop;
    loop.Post([&] {
        PostDrawing(&log, "line");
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
    EXPECT_EQ(log, (std::vector<std::string>{"line", "OK clicked", "event"}));
}

// The application object installs its runner; a modal before any runner is there is the
// program's fault, told as such rather than answered by anyone. Once the application is
// made again, its runner is back.
TEST_F(ModalityTest, AModalWithNoRunnerAtAllIsAFaultOfTheProgram) {
    ASSERT_EQ(ui::CModalRunner::Install(nullptr), nullptr);
    ui::CModalRunner* application = &ui::CModalRunner::Current();
    ui::CModalRunner::SetApplicationRunner(nullptr);
    EXPECT_THROW(ui::ShowMessageBox(&top, "no one", "to show it"), std::logic_error);
    EXPECT_FALSE(EventQueue::Instance().ModalOpen());
    ui::EnsureApplication();
    EXPECT_EQ(&ui::CModalRunner::Current(), application);
}

}  // namespace
