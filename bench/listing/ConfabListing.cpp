/*
 * Runs the control and the real component in one process, logs in to a server and times how long a
 * room list takes to reach the screen. Login() goes first: it makes the control, the component and
 * the sink that ListRooms(), Quit() and Rows() use without a check. ListingSink counts what the
 * component reports, while Rows() counts what the control made of it, and RunUntil() waits until
 * these are as asked. A failure leaves its text in error_.
 */
#include "bench/listing/ConfabListing.h"

#include <unistd.h>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdlib>

#include "bench/support/RunUntil.h"
#include "chatpr/ChatPrControl.h"
#include "chatpr/EventTable.h"
#include "control/ConfabCtrl.h"
#include "platform/automation/ClassFactory.h"
#include "platform/automation/ClassTable.h"
#include "platform/automation/DispatchDriver.h"
#include "platform/automation/DispatchError.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedModalRunner.h"
#include "resources/ResourceSet.h"

namespace benchlisting {

namespace {

using automation::Variant;
using benchloop::RunUntil;

// Whether an item view on screen holds exactly rows rows: the room list is the only
// item view of the control with that many.
bool ViewShows(int rows) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* view = qobject_cast<QAbstractItemView*>(w);
        if (view && view->isVisible() && view->model() && view->model()->rowCount() == rows) {
            return true;
        }
    }
    return false;
}

// A variant that cannot be turned into an object counts as holding none: ToDispatch() throwing
// gives the same answer as a null result.
bool NoObject(const Variant& v) {
    try {
        return !v.ToDispatch();
    } catch (const automation::DispatchError&) {
        return true;
    }
}

}  // namespace

// A second sink on the component: sees the listing's progress. The rows themselves are
// the control's own work, done by its handler of the room answers (event 123).
class ListingSink final : public automation::Dispatch {
public:
    Variant Invoke(automation::DispId id, automation::InvokeKind,
                   std::vector<Variant>& args) override {
        // The argument count is tested before args[0] and args[1] are read. The list type is
        // compared as well, so the end of another kind of list does not set done.
        if (id == chatpr::event::kChannelProperty && args.size() >= 2 && NoObject(args[0])) {
            ++rooms;
        } else if (id == chatpr::event::kListDone && args.size() >= 2 &&
                   args[1].ToI4() == chatpr::listdone::kChannels) {
            done = true;
        }
        return {};
    }

    int rooms = 0;
    bool done = false;
};

struct ConfabListing::Impl {
    ui::CScriptedModalRunner runner;
    automation::Ref<chatpr::ChatPrControl> component;
    automation::Ref<CConfabCtrl> ctrl;
    automation::Ref<ListingSink> sink;
    int wanted = 0;
};

ConfabListing::ConfabListing() : impl_(std::make_unique<Impl>()) {}

ConfabListing::~ConfabListing() {
    // There is no control when Login() did not get that far. The window goes before the
    // references, and the factory is taken out of the table last, since its lambda holds this.
    if (impl_->ctrl) {
        impl_->ctrl->DestroyWindow();
    }
    impl_->ctrl.reset();
    impl_->component.reset();
    automation::ClassTable::Instance().Unregister(chatpr::ChatPrClassId());
}

bool ConfabListing::Login(const std::string& server, int rooms, std::chrono::milliseconds timeout) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // A registry of its own: the bench leaves the user's settings alone.
    const std::string registry = "/tmp/confab-bench-registry-" + std::to_string(::getpid());
    ::setenv("CONFAB_REGISTRY", registry.c_str(), 1);
    ::setenv("CONFAB_SERVER", server.c_str(), 1);
    // The variables above are set first, because Qt picks its platform when the application object
    // is made. An outside value for the platform is kept; the registry and server are overwritten.
    ui::EnsureApplication();
    resources::RegisterAll();
    Impl& m = *impl_;
    // Create() below gets its component through this table, so the factory has to be registered
    // before it. The lambda keeps a reference to what it made, which is how the driver reaches the
    // control's own component; it stays null when the factory was not asked.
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
    if (unthrottled_) {
        m.component->settings().throttle =
            chatpr::irc::ThrottleSettings{.lines = 1000, .bytes = 1 << 20};
    }
    m.sink = automation::MakeRef<ListingSink>();
    // Connected before Login(), so that the rooms of the first listing are counted from the first
    // one.
    m.component->Events().Advise(automation::Ref<automation::Dispatch>(m.sink.get()));

    m.runner.ExpectDialog(120, {ui::step::Type(121, "bench"), ui::step::Click(ui::IDOK)});
    m.ctrl->Login();
    // The login selects the room list, which asks for the first listing.
    m.wanted = rooms;
    if (!RunUntil([&] { return m.sink->done; }, timeout)) {
        error_ = "no login or no listing after it (rooms seen: " + std::to_string(m.sink->rooms) +
                 ", state " + std::to_string(static_cast<int>(m.component->session().state())) +
                 ")";
        for (const auto& box : m.runner.MessageBoxes()) {
            error_ += "; box " + box.caption + ": " + box.text;
        }
        for (const auto& d : m.runner.Dialogs()) {
            error_ +=
                "; dialog " + std::to_string(d.templateId) + " -> " + std::to_string(d.result);
        }
        for (const auto& e : m.runner.Errors()) {
            error_ += "; " + e;
        }
        return false;
    }
    ui::CApplication::ProcessPendingEvents();
    // Two counts, two messages: this one is what the component reported, the next what the control
    // turned into rows, so a shortfall can be placed on one side.
    if (m.sink->rooms != rooms) {
        error_ = "the component reported " + std::to_string(m.sink->rooms) + " rooms, not " +
                 std::to_string(rooms);
        return false;
    }
    if (Rows() != rooms) {
        error_ = "the control's handler of the room answers made " + std::to_string(Rows()) +
                 " rows of " + std::to_string(rooms) + " rooms";
        return false;
    }
    return true;
}

double ConfabListing::ListRooms(int rooms, std::chrono::milliseconds timeout) {
    Impl& m = *impl_;
    // The login's listing left done set and the list full; without the reset the wait below could
    // end at once on those old results.
    m.sink->rooms = 0;
    m.sink->done = false;
    m.wanted = rooms;
    automation::DispatchDriver host(automation::Ref<automation::Dispatch>(m.ctrl.get()));
    auto start = std::chrono::steady_clock::now();
    host.InvokeMethod(CConfabCtrl::dispidListChannels, std::string(), std::string());
    if (!RunUntil([&] { return m.sink->done && Rows() == rooms; }, timeout)) {
        error_ = "the listing did not end (rows: " + std::to_string(Rows()) + ")";
        return -1;
    }
    // Everything the rows caused: the view told of every row, and what that changed on
    // screen drawn.
    ui::CApplication::ProcessPendingEvents();
    // Read before ViewShows(), so that the walk over the widgets is not part of the time.
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ViewShows(rooms)) {
        error_ = "the room list's view does not hold every row";
        return -1;
    }
    return secs;
}

void ConfabListing::Quit() {
    impl_->component->session().Disconnect();
    ui::CApplication::ProcessPendingEvents();
}

int ConfabListing::Rows() const {
    return impl_->ctrl->m_lstChannel.GetItemCount();
}

}  // namespace benchlisting
