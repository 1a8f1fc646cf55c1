#include "platform/automation/EventQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "platform/automation/ConnectionPoint.h"
#include "platform/automation/EventLoop.h"

namespace automation {
namespace {

// A loop the test turns by hand; RunNested() stands for a modal dialog's loop.
class ManualLoop : public EventLoop {
public:
    void Post(std::function<void()> task) override { tasks.push_back(std::move(task)); }
    void RunAll() {
        while (!tasks.empty()) {
            RunOne();
        }
    }
    // False when tasks are still coming after that many: the loop would never rest.
    bool RunAtMost(int n) {
        for (; n > 0 && !tasks.empty(); --n) {
            RunOne();
        }
        return tasks.empty();
    }
    void RunOne() {
        auto t = std::move(tasks.front());
        tasks.pop_front();
        t();
    }
    std::deque<std::function<void()>> tasks;
};

class EventQueueTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = InstallEventLoop(&loop_); }
    // Runs what is left before putting the old loop back, so no event of this test stays in the
    // shared queue and no task is lost with loop_.
    void TearDown() override {
        loop_.RunAll();
        InstallEventLoop(previous_);
    }
    ManualLoop loop_;
    EventLoop* previous_ = nullptr;
};

class RecordingSink : public Dispatch {
public:
    std::vector<std::string>* log;
    // Optional. Lets a test act from inside a delivery, for example by posting again or turning
    // the loop.
    std::function<void(DispId)> onEvent;
    explicit RecordingSink(std::vector<std::string>* l) : log(l) {}
    Variant Invoke(DispId id, InvokeKind, std::vector<Variant>& args) override {
        // Logs before the hook runs, so an event delivered too early inside the hook would show up
        // between this entry and whatever the hook logs. Event 110 with the integer 1 gives
        // "110:I4(1)".
        log->push_back(std::to_string(id) + ":" + (args.empty() ? "" : args[0].Deref().Describe()));
        if (onEvent)
            onEvent(id);
        return {};
    }
};

TEST_F(EventQueueTest, PostedEventsArriveLaterInOrder) {
    std::vector<std::string> log;
    ConnectionPoint cp;
    cp.Advise(MakeRef<RecordingSink>(&log));
    cp.Post(110, EventArgs().Add(std::int32_t{1}));
    cp.Post(110, EventArgs().Add(std::int32_t{3}));
    EXPECT_TRUE(log.empty()) << "an event was delivered inside the posting call";
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"110:I4(1)", "110:I4(3)"}));
}

TEST_F(EventQueueTest, EventsWaitWhileAHandlerRunsANestedLoop) {
    std::vector<std::string> log;
    ConnectionPoint cp;
    auto sink = MakeRef<RecordingSink>(&log);
    sink->onEvent = [&](DispId id) {
        if (id == 1) {
            // A handler in a modal dialog: the nested loop turns, but the second event
            // must not be delivered inside this one.
            cp.Post(3, EventArgs().Add(std::int32_t{0}));
            // Events 2 and 3 are both waiting when this turn runs, and neither may go out. Event 3
            // was posted last, so it also comes last, after this handler has returned and 2 has
            // been delivered.
            loop_.RunAll();
            log.push_back("handler 1 returns");
        }
    };
    cp.Advise(sink);
    cp.Post(1, EventArgs().Add(std::int32_t{0}));
    cp.Post(2, EventArgs().Add(std::int32_t{0}));
    loop_.RunAll();
    EXPECT_EQ(log,
              (std::vector<std::string>{"1:I4(0)", "handler 1 returns", "2:I4(0)", "3:I4(0)"}));
}

// An event that does not say it may go under a modal waits while one is open: a nested
// loop turns, a test drains, and nothing is delivered until the last of the nested
// modals closes; then everything, in order.
TEST_F(EventQueueTest, EventsWaitUnderAModalAndGoOutInOrderAfterTheLast) {
    std::vector<std::string> log;
    ConnectionPoint cp;
    cp.Advise(MakeRef<RecordingSink>(&log));
    cp.Post(1, EventArgs().Add(std::int32_t{0}));
    {
        EventQueue::Modal dialog;
        EXPECT_TRUE(EventQueue::Instance().ModalOpen());
        cp.Post(2, EventArgs().Add(std::int32_t{0}));
        loop_.RunAll();
        {
            EventQueue::Modal messageBoxInside;
            cp.Post(3, EventArgs().Add(std::int32_t{0}));
            EXPECT_EQ(EventQueue::Instance().DrainForTest(), 0u);
        }
        loop_.RunAll();
        EXPECT_TRUE(log.empty()) << "delivered while a modal was open: " << log.front();
        EXPECT_EQ(EventQueue::Instance().Pending(), 3u);
    }
    EXPECT_FALSE(EventQueue::Instance().ModalOpen());
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"1:I4(0)", "2:I4(0)", "3:I4(0)"}));
}

// A handler that opens a modal: the events it posts, and those already waiting, come
// after it returns, in the order they were posted.
TEST_F(EventQueueTest, AModalInsideAHandlerKeepsTheOrder) {
    std::vector<std::string> log;
    ConnectionPoint cp;
    auto sink = MakeRef<RecordingSink>(&log);
    sink->onEvent = [&](DispId id) {
        if (id == 1) {
            EventQueue::Modal box;
            cp.Post(3, EventArgs().Add(std::int32_t{0}));
            loop_.RunAll();
        }
    };
    cp.Advise(sink);
    cp.Post(1, EventArgs().Add(std::int32_t{0}));
    cp.Post(2, EventArgs().Add(std::int32_t{0}));
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"1:I4(0)", "2:I4(0)", "3:I4(0)"}));
}

// Under a modal, what may go under it is delivered at once, in order; the first event
// that may not waits, and every event after it waits behind it, those that could go too.
// Nothing asks about the waiting one again and again while the modal stays open.
TEST_F(EventQueueTest, UnderAModalWhatMayGoGoesUntilTheFirstThatWaits) {
    std::vector<std::string> log;
    auto post = [&](const std::string& name, bool mayGo) {
        EventQueue::Instance().Post([&log, name] { log.push_back(name); },
                                    [mayGo] {
                                        return mayGo ? EventQueue::UnderModal::Goes
                                                     : EventQueue::UnderModal::Waits;
                                    });
    };
    {
        EventQueue::Modal dialog;
        post("line 1", true);
        post("line 2", true);
        ASSERT_TRUE(loop_.RunAtMost(10));
        EXPECT_EQ(log, (std::vector<std::string>{"line 1", "line 2"}));
        post("close", false);
        post("line 3", true);
        ASSERT_TRUE(loop_.RunAtMost(10));
        EXPECT_EQ(EventQueue::Instance().DrainForTest(), 0u);
        EXPECT_EQ(log, (std::vector<std::string>{"line 1", "line 2"}));
        EXPECT_EQ(EventQueue::Instance().Pending(), 2u);
    }
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"line 1", "line 2", "close", "line 3"}));
}

// A handler that opens a modal (a note's dialog): from the modal's loop, events that may
// go are delivered inside the handler; one that waits keeps its place, and so does
// everything behind it. Only a handler without a modal of its own is "handling".
TEST_F(EventQueueTest, AModalOpenedByAHandlerLetsWhatMayGoThroughFromItsLoop) {
    std::vector<std::string> log;
    EventQueue& q = EventQueue::Instance();
    auto post = [&](const std::string& name, bool mayGo) {
        q.Post([&log, &q,
                name] { log.push_back(name + (q.Handling() ? " (handling)" : " (not handling)")); },
               [mayGo] {
                   return mayGo ? EventQueue::UnderModal::Goes : EventQueue::UnderModal::Waits;
               });
    };
    q.Post([&] {
        log.push_back(q.Handling() ? "note handled" : "note not handled");
        EventQueue::Modal noteDialog;
        EXPECT_FALSE(q.Handling()) << "the user answers the dialog: not the handler";
        EXPECT_TRUE(q.Delivering());
        post("line", true);
        post("close", false);
        post("line 2", true);
        loop_.RunAll();
        log.push_back("note dialog closes");
    });
    loop_.RunAll();
    EXPECT_FALSE(q.Handling());
    EXPECT_FALSE(q.Delivering());
    EXPECT_EQ(log,
              (std::vector<std::string>{"note handled", "line (handling)", "note dialog closes",
                                        "close (handling)", "line 2 (handling)"}));
}

// Under a modal, an event set aside (a note whose dialog changes nothing) lets the events
// after it go; the set-aside ones go out in the order they came once the last modal has
// closed, before what came after them and waited. One that waits still holds back what
// follows it, set aside or not.
TEST_F(EventQueueTest, UnderAModalWhatIsSetAsideLetsTheEventsAfterItGo) {
    std::vector<std::string> log;
    auto post = [&](const std::string& name, EventQueue::UnderModal what) {
        EventQueue::Instance().Post([&log, name] { log.push_back(name); }, [what] { return what; });
    };
    using UM = EventQueue::UnderModal;
    {
        EventQueue::Modal note;
        post("note 2", UM::SetAside);
        post("line 1", UM::Goes);
        post("note 3", UM::SetAside);
        post("line 2", UM::Goes);
        ASSERT_TRUE(loop_.RunAtMost(10));
        EXPECT_EQ(log, (std::vector<std::string>{"line 1", "line 2"}));
        post("close", UM::Waits);
        post("note 4", UM::SetAside);
        post("line 3", UM::Goes);
        ASSERT_TRUE(loop_.RunAtMost(10));
        EXPECT_EQ(log, (std::vector<std::string>{"line 1", "line 2"}));
        EXPECT_EQ(EventQueue::Instance().Pending(), 5u);
    }
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"line 1", "line 2", "note 2", "note 3", "close",
                                             "note 4", "line 3"}));
}

// An event posted through a connection point goes under a modal when every sink
// connected says that its handler only draws; it is set aside when one says so and none
// says it waits.
TEST_F(EventQueueTest, AnEventGoesUnderAModalWhenEverySinkOnlyDraws) {
    using UM = EventQueue::UnderModal;
    class DrawingRecordingSink : public RecordingSink, public DrawingSink {
    public:
        DrawingRecordingSink(std::vector<std::string>* l, UM what)
            : RecordingSink(l), what_(what) {}
        UM WhileModal(DispId, const std::vector<Variant>& args) const override {
            return args.size() == 1 ? what_ : UM::Waits;
        }

    private:
        UM what_;
    };
    struct Case {
        const char* name;
        std::vector<std::optional<UM>> sinks;  // nullopt: a plain sink
        bool goes;
    };
    const Case cases[] = {
        {"no sink", {}, true},
        {"a sink that draws", {UM::Goes}, true},
        {"two that draw", {UM::Goes, UM::Goes}, true},
        {"a sink that waits", {UM::Waits}, false},
        {"one of two waits", {UM::Goes, UM::Waits}, false},
        {"one of two sets it aside", {UM::Goes, UM::SetAside}, false},
        {"one sets it aside, the other waits", {UM::SetAside, UM::Waits}, false},
        {"a plain sink", {std::nullopt}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        ConnectionPoint cp;
        for (const std::optional<UM>& what : c.sinks) {
            if (what) {
                cp.Advise(MakeRef<DrawingRecordingSink>(&log, *what));
            } else {
                cp.Advise(MakeRef<RecordingSink>(&log));
            }
        }
        const bool setAside =
            std::count(c.sinks.begin(), c.sinks.end(), std::optional<UM>(UM::SetAside)) > 0 &&
            std::count(c.sinks.begin(), c.sinks.end(), std::optional<UM>(UM::Waits)) == 0 &&
            std::count(c.sinks.begin(), c.sinks.end(), std::nullopt) == 0;
        {
            EventQueue::Modal menu;
            cp.Post(130, EventArgs().Add(std::int32_t{1}));
            // A drawing event behind it: it goes past one set aside, never past one that waits.
            EventQueue::Instance().Post([&log] { log.push_back("behind"); },
                                        [] { return UM::Goes; });
            loop_.RunAll();
            EXPECT_EQ(EventQueue::Instance().Pending(), c.goes ? 0u : 1u + !setAside);
        }
        loop_.RunAll();
        EXPECT_EQ(log.size(), c.sinks.size() + 1);
        EXPECT_EQ(log.back() == "behind", c.goes || !setAside);
    }
}

TEST_F(EventQueueTest, OneTurnOfTheLoopDeliversSeveralInOrder) {
    std::vector<std::string> log;
    ConnectionPoint cp;
    cp.Advise(MakeRef<RecordingSink>(&log));
    for (int i = 0; i < 3; ++i)
        cp.Post(115, EventArgs().Add(std::int32_t{i}));
    ASSERT_EQ(loop_.tasks.size(), 1u) << "one turn is asked for, not one per event";
    // Runs this one task by hand instead of calling RunAll, which would hide any further turns.
    // One turn must deliver all three events and ask for no other.
    auto turn = std::move(loop_.tasks.front());
    loop_.tasks.pop_front();
    turn();
    EXPECT_EQ(log, (std::vector<std::string>{"115:I4(0)", "115:I4(1)", "115:I4(2)"}));
    EXPECT_TRUE(loop_.tasks.empty());
}

TEST_F(EventQueueTest, ReferencesStayValidUntilDelivery) {
    std::vector<std::string> log;
    ConnectionPoint cp;
    cp.Advise(MakeRef<RecordingSink>(&log));
    // The value passed here is a temporary that is gone before delivery, so the arguments must
    // keep what the reference points to. The sink follows the reference and sees 0x100 as 256.
    cp.Post(121, EventArgs().AddByRef(Variant(std::int32_t{0x100})));
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"121:I4(256)"}));
}

// A sink may change the arguments it is given; the sinks after it still get them as posted.
TEST_F(EventQueueTest, EverySinkIsGivenTheArgumentsAsPosted) {
    class ChangingSink : public RecordingSink {
    public:
        using RecordingSink::RecordingSink;
        Variant Invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) override {
            RecordingSink::Invoke(id, kind, args);
            args[0] = Variant(std::int32_t{-1});
            args.clear();
            return {};
        }
    };
    for (int sinks : {1, 2, 3}) {
        SCOPED_TRACE(sinks);
        std::vector<std::string> log;
        ConnectionPoint cp;
        for (int i = 0; i < sinks; ++i) {
            cp.Advise(MakeRef<ChangingSink>(&log));
        }
        cp.Post(130, EventArgs().Add(std::int32_t{7}).AddByRef(Variant::Text("text")));
        cp.FireArgs(131, std::int32_t{8});
        loop_.RunAll();
        std::vector<std::string> expected(sinks, "131:I4(8)");
        expected.insert(expected.end(), sinks, "130:I4(7)");
        EXPECT_EQ(log, expected);
    }
}

// A sink that lets go of itself while it is being called lives until the call is over.
TEST_F(EventQueueTest, ASinkThatUnadvisesItselfLivesUntilItsCallEnds) {
    class LeavingSink : public Dispatch {
    public:
        LeavingSink(ConnectionPoint* cp, std::vector<std::string>* log) : cp_(cp), log_(log) {}
        ~LeavingSink() override { log_->push_back("gone"); }
        Variant Invoke(DispId, InvokeKind, std::vector<Variant>&) override {
            cp_->Unadvise(cookie);
            log_->push_back("called");
            return {};
        }
        std::uint32_t cookie = 0;

    private:
        ConnectionPoint* cp_;
        std::vector<std::string>* log_;
    };
    std::vector<std::string> log;
    ConnectionPoint cp;
    {
        auto sink = MakeRef<LeavingSink>(&cp, &log);
        sink->cookie = cp.Advise(sink);
    }
    cp.Post(130, EventArgs().Add(std::int32_t{1}));
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"called", "gone"}));
}

// An object that posts work for later keeps itself alive until that work has run,
// even when its last other reference goes first.
TEST_F(EventQueueTest, APostKeepingHoldsItsObjectUntilDelivered) {
    class Counted : public Object {
    public:
        explicit Counted(bool* gone) : gone_(gone) {}
        ~Counted() override { *gone_ = true; }
        bool* gone_;
    };
    bool gone = false;
    bool ran = false;
    Ref<Counted> object = MakeRef<Counted>(&gone);
    // The work captures only local variables, not the object, so the queue's own reference is all
    // that can keep it alive after the reset. The work records whether the object still existed
    // when it ran.
    EventQueue::Instance().PostKeeping(object.get(), [&] { ran = !gone; });
    object.reset();
    EXPECT_FALSE(gone);
    loop_.RunAll();
    EXPECT_TRUE(ran);
    // The reference is given up once the work has run, so the object does not stay alive with the
    // queue.
    EXPECT_TRUE(gone);
}

TEST_F(EventQueueTest, EventsOfAGoneSourceOrSinkAreDropped) {
    std::vector<std::string> log;
    {
        // Destroyed at the closing brace with its event still waiting. That event must be dropped,
        // not sent from a source that no longer exists.
        ConnectionPoint cp;
        cp.Advise(MakeRef<RecordingSink>(&log));
        cp.Post(1, EventArgs());
    }
    ConnectionPoint cp2;
    auto cookie = cp2.Advise(MakeRef<RecordingSink>(&log));
    cp2.Post(2, EventArgs());
    // The sink was connected when the event was posted, so connections must be looked at again on
    // delivery.
    cp2.Unadvise(cookie);
    loop_.RunAll();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventQueueTest, AHandlerFailureEndsOnlyThatEvent) {
    std::vector<std::string> log;
    // The exception must stop inside the queue: it does not come out of RunAll, and the event
    // behind it is still delivered.
    EventQueue::Instance().Post([] { throw DispatchError(0, status::kFail, "boom"); });
    EventQueue::Instance().Post([&] { log.push_back("next"); });
    loop_.RunAll();
    EXPECT_EQ(log, (std::vector<std::string>{"next"}));
    // The delivering state must be cleared after a throw as well, or later events would go on
    // waiting.
    EXPECT_FALSE(EventQueue::Instance().Delivering());
}

// Does without the fixture, which would install a loop before the event is posted.
TEST(EventQueueWithoutLoop, WaitsForALoop) {
    EventLoop* previous = InstallEventLoop(nullptr);
    int delivered = 0;
    EventQueue::Instance().Post([&] { ++delivered; });
    EXPECT_EQ(delivered, 0);
    ManualLoop loop;
    // Nothing is posted after this, so installing the loop must itself ask for a turn for the
    // event already waiting.
    InstallEventLoop(&loop);
    loop.RunAll();
    EXPECT_EQ(delivered, 1);
    // Puts the earlier loop back before the local one is destroyed.
    InstallEventLoop(previous);
}

}  // namespace
}  // namespace automation
