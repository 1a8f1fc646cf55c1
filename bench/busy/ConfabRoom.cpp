/*
 * Drives the real control through one scenario on the calling thread, and learns of progress by
 * running the event loop until the views hold the expected number of rows or lines. Run goes
 * strictly in order: environment, application, class registration, control, login, room list,
 * join, then the ready sign and the burst. The component is created by the control through the
 * class table, and the factory registered here keeps a second reference so that Run can reach its
 * settings and session. The destructor takes the same things down in reverse.
 */
#include "bench/busy/ConfabRoom.h"

#include <unistd.h>

#include <cstdlib>

#include "bench/support/RunUntil.h"
#include "chatpr/ChatPrControl.h"
#include "control/ConfabCtrl.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ClassTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceSet.h"

namespace benchbusy {

using benchloop::RunUntil;

struct ConfabRoom::Impl {
    ui::CScriptedModalRunner runner;
    automation::Ref<chatpr::ChatPrControl> component;
    automation::Ref<CConfabCtrl> ctrl;
};

ConfabRoom::ConfabRoom() : impl_(std::make_unique<Impl>()) {}

// The window goes before the references, and the control before the component it uses. The factory
// holds a pointer to this object, so it must not stay registered after it.
ConfabRoom::~ConfabRoom() {
    if (impl_->ctrl) {
        impl_->ctrl->DestroyWindow();
    }
    impl_->ctrl.reset();
    impl_->component.reset();
    automation::ClassTable::Instance().Unregister(chatpr::ChatPrClassId());
}

bool ConfabRoom::Run(const std::string& server, const std::string& nick, Scenario scenario,
                     int count, std::chrono::milliseconds timeout) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string registry = "/tmp/confab-bench-registry-" + std::to_string(::getpid());
    ::setenv("CONFAB_REGISTRY", registry.c_str(), 1);
    ::setenv("CONFAB_SERVER", server.c_str(), 1);
    // Qt reads the platform name when the application is made, so the variables have to be set by
    // now. A platform already chosen in the environment is kept, while the registry and server are
    // overwritten.
    ui::EnsureApplication();
    resources::RegisterAll();
    Impl& m = *impl_;
    automation::ClassTable::Instance().Register(
        chatpr::ChatPrClassId(), automation::MakeRef<automation::FunctionFactory>([this] {
            impl_->component = automation::MakeRef<chatpr::ChatPrControl>();
            return automation::Ref<automation::Object>(impl_->component);
        }));
    m.ctrl = automation::MakeRef<CConfabCtrl>();
    if (!m.ctrl->Create(ui::WS_VISIBLE, ui::CRect(0, 0, 800, 600), nullptr, 0) || !m.component) {
        error_ = "the control or its component could not be made";
        return false;
    }
    // The ready sign and the QUIT go out at once, whatever went before them.
    m.component->settings().throttle = chatpr::irc::ThrottleSettings{1000, std::size_t{1} << 20};

    // The answers are queued before Login so that they are ready when the dialog opens.
    m.runner.ExpectDialog(120, {ui::step::Type(121, nick), ui::step::Click(ui::IDOK)});
    m.ctrl->Login();
    // The login asks for the room list; the room is joined from it.
    if (!RunUntil([&] { return m.ctrl->m_lstChannel.GetItemCount() > 0; }, timeout)) {
        error_ = "no login, or no room list after it";
        return false;
    }
    m.ctrl->JoinChannel("#room", "");
    CRoom& room = m.ctrl->m_room[0];
    const bool many = scenario == Scenario::Names || scenario == Scenario::Quits;
    // One more for the client itself: 51 in Busy and History, or 1001 for a count of 1000.
    const int members = (many ? count : 50) + 1;
    // Painting is done before the disconnect, so it falls inside the server's timing; the second
    // pass lets the disconnect's own events run.
    auto drawn = [&] {
        ui::CApplication::ProcessPendingEvents();
        m.component->session().Disconnect();
        ui::CApplication::ProcessPendingEvents();
    };
    if (!RunUntil([&] { return room.m_lstMember.GetItemCount() == members; }, timeout)) {
        error_ = "the room's member list has " + std::to_string(room.m_lstMember.GetItemCount()) +
                 " rows, not " + std::to_string(members);
        return false;
    }
    if (scenario == Scenario::Names) {
        drawn();
        return true;
    }
    // What the join brought (user ids, the topic) is handled before the timed part.
    benchloop::RunFor(std::chrono::milliseconds(300));
    // Taken after the pause so that late lines from the join are not counted as part of the burst.
    // With 3 lines before and a count of 1000, the target is 1004.
    const int before = room.m_edtHistory.GetLineCount();
    m.ctrl->SendMessage("ready");
    // The echo of "ready" is a line of its own.
    const int lines = before + 1 + count;
    // Quits must also empty the member list down to the client, since the history lines alone do
    // not show that the rows are gone.
    auto done = [&] {
        return room.m_edtHistory.GetLineCount() >= lines &&
               (scenario != Scenario::Quits || room.m_lstMember.GetItemCount() == 1);
    };
    if (!RunUntil(done, timeout)) {
        error_ = "the history has " + std::to_string(room.m_edtHistory.GetLineCount()) +
                 " lines, not " + std::to_string(lines) + ", and the member list " +
                 std::to_string(room.m_lstMember.GetItemCount()) + " rows";
        return false;
    }
    drawn();
    return true;
}

}  // namespace benchbusy
