/*
 * Runs a Qt event loop under the automation layer and lets tests drive a component and wait for
 * its events. The global environment creates the application, installs the loop and registers the
 * control's class, which a Peer needs before it can create its object. A Peer calls the component
 * by dispid, the events come back through Recorder::Invoke, and WaitFor looks through what was
 * recorded. Its waits go through WaitUntil, which keeps the loop turning while it polls, so posted
 * tasks can run meanwhile.
 */
#include "tests/chatpr/component/Harness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

#include "chatpr/EventTable.h"
#include "platform/automation/ClassTable.h"
#include "platform/automation/EventLoop.h"
#include "platform/automation/EventQueue.h"
#include "platform/automation/EventSource.h"
#include "platform/text/Cp949.h"

namespace chatpr::test {

namespace {

class QtLoop final : public automation::EventLoop {
public:
    void Post(std::function<void()> task) override {
        // A queued connection runs the task in a later turn of the loop, even when Post is called
        // on the loop's own thread, so a task never runs inside the call that posted it. qApp must
        // exist by then.
        QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
    }
};

class QtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so
        // these must not be locals of this function.
        static int argc = 1;
        static char name[] = "chatpr_component_test";
        static char* argv[] = {name, nullptr};
        app_ = new QCoreApplication(argc, argv);
        // The application comes first because the loop posts to qApp.
        automation::InstallEventLoop(&loop_);
        // The factory makes a new control for each object created, so two peers do not share one.
        automation::ClassTable::Instance().Register(
            ChatPrClassId(), automation::MakeRef<automation::FunctionFactory>(
                                 [] { return Ref<automation::Object>(new ChatPrControl()); }));
    }
    void TearDown() override {
        automation::ClassTable::Instance().Unregister(ChatPrClassId());
        // The installed pointer refers to loop_, a member of this object, and must not outlive it.
        automation::InstallEventLoop(nullptr);
    }

private:
    QCoreApplication* app_ = nullptr;
    QtLoop loop_;
};

// Registration happens during static initialization, before the tests run. googletest takes
// ownership of the environment, and the variable exists just to force the call.
[[maybe_unused]] auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    // A condition that already holds returns without a turn of the loop, so tasks still queued
    // stay queued.
    if (pred()) {
        return true;
    }
    // A running loop, not one that sleeps between passes: the event queue hands the loop one
    // event per turn, so a sleeping wait would deliver a burst of events ever so slowly.
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    bool held = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The condition is tested before the clock, so one that comes true by the last poll still
        // counts as held.
        if (pred()) {
            held = true;
            loop.quit();
        } else if (clock.elapsed() > timeout.count()) {
            loop.quit();
        }
    });
    clock.start();
    poll.start(2);
    loop.exec();
    return held;
}

std::optional<std::string> RawLine(confab::test::RawIrcClient& raw, const std::string& text,
                                   std::chrono::milliseconds timeout) {
    std::optional<std::string> found;
    WaitUntil(
        [&] {
            // A zero timeout keeps the read from blocking the loop that the components write from.
            // Lines that do not match are consumed, so a later call cannot find them.
            while (auto line = raw.readLine(std::chrono::milliseconds(0))) {
                if (line->find(text) != std::string::npos) {
                    found = line;
                    return true;
                }
            }
            // A closed connection ends the wait early; found is still empty then, so the caller
            // gets nullopt, as after a timeout.
            return raw.closedByPeer();
        },
        timeout);
    return found;
}

std::string Event::TextAt(std::size_t i) const {
    // The two markers tell an argument that is absent from one that has no text form, and a failed
    // comparison prints them.
    return i < args.size() ? automation::TextOf(args[i]).value_or("<no text>") : "<missing>";
}

std::int32_t Event::IntAt(std::size_t i) const {
    return i < args.size() ? args[i].ToI4() : -99999;
}

Ref<automation::Dispatch> Event::ObjectAt(std::size_t i) const {
    if (i >= args.size() || args[i].type() != automation::VarType::Dispatch) {
        return {};
    }
    return args[i].dispatch();
}

std::string Event::ItemText(std::size_t i, const char* name) const {
    auto obj = ObjectAt(i);
    if (!obj) {
        return "<no object>";
    }
    try {
        return automation::TextOf(
                   automation::DispatchDriver(obj).GetProperty(dispid::kItem, std::string(name)))
            .value_or("<no text>");
    } catch (const automation::DispatchError&) {
        // A collection without the item answers with a DispatchError; the marker turns that into a
        // failed comparison instead of an exception in the test.
        return "<no item>";
    }
}

std::optional<std::int32_t> Event::ItemInt(std::size_t i, const char* name) const {
    auto obj = ObjectAt(i);
    if (!obj) {
        return std::nullopt;
    }
    try {
        Variant v = automation::DispatchDriver(obj).GetProperty(dispid::kItem, std::string(name));
        // Just a true I4 counts. A number stored as text gives nullopt rather than being
        // converted.
        if (v.Deref().type() != automation::VarType::I4) {
            return std::nullopt;
        }
        return v.Deref().i4();
    } catch (const automation::DispatchError&) {
        return std::nullopt;
    }
}

Variant Recorder::Invoke(automation::DispId id, automation::InvokeKind,
                         std::vector<Variant>& args) {
    const automation::EventEntry* row = Events().Find(id);
    // An unknown dispid or a wrong argument count is one misfit. The kinds are compared only when
    // the counts agree, which keeps the index inside row->params.
    if (row == nullptr || row->params.size() != args.size()) {
        misfits_.push_back("event " + std::to_string(id) + " with " + std::to_string(args.size()) +
                           " arguments");
    } else {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (!automation::FitsKind(row->params[i].kind, args[i])) {
                misfits_.push_back("event " + std::to_string(id) + " argument " +
                                   std::to_string(i) + ": " + args[i].Describe());
            }
        }
    }
    // The event is recorded even when it was a misfit, so tests see everything that arrived.
    Event e{id, {}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        // byRef has 8 slots; later arguments are still stored, without the flag.
        if (i < 8) {
            e.byRef[i] = args[i].type() == automation::VarType::VariantRef;
        }
        // The value is stored in place of the reference, because the variable it refers to belongs
        // to the caller and may be gone after this call.
        e.args.push_back(args[i].Deref());
    }
    events_.push_back(std::move(e));
    return Variant();
}

std::vector<Event> Recorder::Of(automation::DispId id) const {
    std::vector<Event> out;
    for (const auto& e : events_) {
        if (e.id == id) {
            out.push_back(e);
        }
    }
    return out;
}

std::optional<Event> Recorder::WaitFor(automation::DispId id,
                                       const std::function<bool(const Event&)>& match,
                                       std::chrono::milliseconds timeout) {
    std::optional<Event> found;
    auto look = [&] {
        // The search starts at the oldest event, so one recorded before the call satisfies the
        // wait at once. Clear the recorder first to wait for a fresh one.
        for (const auto& e : events_) {
            if (e.id == id && (!match || match(e))) {
                found = e;
                return true;
            }
        }
        return false;
    };
    WaitUntil(look, timeout);
    return found;
}

std::vector<automation::DispId> Recorder::IdsSince(std::size_t from) const {
    std::vector<automation::DispId> out;
    for (std::size_t i = from; i < events_.size(); ++i) {
        out.push_back(events_[i].id);
    }
    return out;
}

Peer::Peer(irc::WireEncoding encoding) : recorder_(automation::MakeRef<Recorder>()) {
    object_ = automation::CreateObject(ChatPrClassId());
    driver_.Attach(automation::QueryAs<automation::Dispatch>(object_));
    // A borrowed pointer: object_ holds the reference that keeps the control alive.
    control_ = automation::QueryAs<ChatPrControl>(object_).get();
    control_->settings().encoding = encoding;
    // The way the control's site connects: the object's event source.
    automation::EventSourceOf(object_.get())
        ->Events()
        .Advise(Ref<automation::Dispatch>(recorder_.get()));
}

Peer::~Peer() {
    driver_.Release();
    object_.reset();
}

void Peer::AskLogin(const std::string& server, const std::string& nick,
                    const std::string& userName) {
    // The last three login arguments are passed as empty variants.
    driver_.InvokeMethod(dispid::kLogin, server, nick, Variant::Text(userName), Variant(),
                         Variant(), Variant());
}

bool Peer::Login(const confab::test::IrcServer& server, const std::string& nick) {
    AskLogin(ServerAddress(server), nick);
    // State 4 is the one taken as logged in. An earlier login leaves such an event behind, so
    // clear the recorder before logging in again with the same peer.
    return recorder_
        ->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 4; })
        .has_value();
}

Ref<automation::Dispatch> Peer::NewChannel() {
    Ref<automation::Dispatch> maker = driver_.GetProperty(dispid::kChannels).ToDispatch();
    return automation::DispatchDriver(maker)
        .InvokeMethod(dispid::kAddChannel, Variant(), Variant())
        .ToDispatch();
}

Ref<automation::Dispatch> Peer::NewItems() {
    return driver_.GetProperty(dispid::kNewItems).ToDispatch();
}

Ref<automation::Dispatch> Peer::JoinAndWait(const std::string& channel, const std::string& key) {
    auto ch = NewChannel();
    automation::DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text(channel),
                                                Variant::Text(key));
    // The channel object is compared as well as the list kind, so a list finishing for another
    // channel does not end this wait. A timeout gives an empty reference.
    auto done = recorder_->WaitFor(
        event::kListDone, [&](const Event& e) { return e.IntAt(1) == 5 && e.ObjectAt(0) == ch; });
    return done ? ch : Ref<automation::Dispatch>();
}

Ref<automation::Dispatch> Peer::CreateAndWait(const std::string& channel, const std::string& key,
                                              std::int32_t mode, std::int32_t capacity) {
    auto ch = NewChannel();
    automation::DispatchDriver(ch).InvokeMethod(dispid::kCreateChannel, Variant::Text(channel),
                                                Variant::Text(key), Variant(mode),
                                                Variant(capacity));
    auto done = recorder_->WaitFor(
        event::kListDone, [&](const Event& e) { return e.IntAt(1) == 5 && e.ObjectAt(0) == ch; });
    return done ? ch : Ref<automation::Dispatch>();
}

std::string ServerAddress(const confab::test::IrcServer& server) {
    return server.host() + ":" + std::to_string(server.port());
}

std::string Ko(const char* utf8) {
    return text::Utf8ToCp949(utf8);
}

std::string Unique(const std::string& stem) {
    static std::atomic<int> n{0};
    // With process id 12345 the first call for "#r" gives "#r345x1". The x keeps the two numbers
    // apart, and the atomic counter keeps calls from several threads distinct.
    return stem + std::to_string(::getpid() % 1000) + "x" + std::to_string(++n);
}

}  // namespace chatpr::test
