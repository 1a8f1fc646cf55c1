/*
 * Exercises a control from both sides: as a server that a host calls, listens to and saves, and as
 * the owner of another control held in a site. Outgoing events go from FireEvent through a check
 * against the event map straight to the advised sinks. Events of the held control take a slower
 * path: they are posted to the process-wide event queue, and reach the owner's sink map only when
 * the queue is drained. The tests therefore drain the queue before they start and again wherever
 * they expect delivery. The property frame hook is also shared by the whole process, so the test
 * that replaces it puts the earlier one back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/activex/OleControl.h"
#include "platform/activex/OleControlSite.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/DispatchMap.h"
#include "platform/automation/EventQueue.h"
#include "platform/mschatpr/Dispids.h"
#include "platform/mschatpr/Events.h"
#include "platform/ui/Application.h"
#include "tests/protocol/FakeChatPr.h"

namespace {

using automation::DispatchError;
using automation::DispId;
using automation::InvokeKind;
using automation::ParamKind;
using automation::Ref;
using automation::Variant;

// Only compared with what the frame hook receives; no class is registered here under this id.
const automation::Guid kPageA{0x11, 0x22, 0x33, {1, 2, 3, 4, 5, 6, 7, 8}};

// A small control: one property, two events, a held child whose events it records.
class CSampleCtrl : public activex::COleControl {
public:
    // Must be the id passed to CreateControl, because the sink map matches events by this id
    // together with the dispatch id.
    static constexpr int kChildId = 1000;

    Variant Invoke(DispId id, InvokeKind kind, std::vector<Variant>& args) override {
        return kDispatchMap.Invoke(*this, id, kind, args);
    }
    const automation::EventMap& GetEventMap() const override { return kEventMap; }
    bool OnControlEvent(int ctrlId, DispId id, std::vector<Variant>& args) override {
        return kSinkMap.Deliver(*this, ctrlId, id, args);
    }
    std::vector<automation::Guid> GetPropertyPageIds() const override { return pages; }

    std::int32_t GetLevel() const { return level; }
    // Marks the control modified even when the value is unchanged, so a PropertyPut from the host
    // leaves it needing a save.
    void SetLevel(std::int32_t v) {
        level = v;
        SetModifiedFlag();
    }
    void OnState(std::int32_t s) { states.push_back(s); }

    std::int32_t level = 0;
    std::vector<std::int32_t> states;
    std::vector<automation::Guid> pages;
    // Written with the state, and also the version reported after loading a stream that names
    // none.
    std::uint32_t version = 0x00020003;
    activex::COleControlSite child;

    // The maps are declared here and defined after the class, where the member functions their
    // rows point to are known.
    static const automation::DispatchMap<CSampleCtrl> kDispatchMap;
    static const automation::EventMap kEventMap;
    static const automation::EventSinkMap<CSampleCtrl> kSinkMap;

protected:
    // Runs for loading and for saving alike. The base call adds the extent to the version, and
    // without it _ExtentX and _ExtentY would be missing from the saved state.
    void DoPropExchange(activex::CPropExchange& px) override {
        ExchangeVersion(px, version);
        activex::COleControl::DoPropExchange(px);
    }
};

const automation::DispatchMap<CSampleCtrl> CSampleCtrl::kDispatchMap{
    automation::DispProperty(1, "Level", &CSampleCtrl::GetLevel, &CSampleCtrl::SetLevel),
};
// These parameter lists are what FireEvent is held to: one number for event 1, one text for event
// 2.
const automation::EventMap CSampleCtrl::kEventMap{
    {1, "OnCount", {{ParamKind::Long, "n"}}},
    {2, "OnName", {{ParamKind::Text, "name"}}},
};
// The only row, so another event from the same child finds no handler and is dropped.
const automation::EventSinkMap<CSampleCtrl> CSampleCtrl::kSinkMap{
    automation::SinkRow(kChildId, mschatpr::event::kConnectionState, "State",
                        &CSampleCtrl::OnState),
};

// What a host connects to the control's events.
class CHostSink final : public automation::Dispatch {
public:
    // Flattens a call into one string, so a test can compare id, type and value together: event 1
    // with the number 7 becomes 1:I4(7).
    Variant Invoke(DispId id, InvokeKind, std::vector<Variant>& args) override {
        std::string s = std::to_string(id) + ":";
        for (const Variant& a : args) {
            s += a.Describe();
        }
        log.push_back(s);
        return {};
    }
    std::vector<std::string> log;
};

class OleControlTest : public testing::Test {
protected:
    // The application must exist before a window is created. Draining first discards events an
    // earlier test left in the shared queue, which could otherwise arrive during this one.
    void SetUp() override {
        ui::EnsureApplication();
        automation::EventQueue::Instance().DrainForTest();
        ctrl = automation::MakeRef<CSampleCtrl>();
        ASSERT_TRUE(ctrl->Create(ui::WS_VISIBLE, ui::CRect(0, 0, 300, 200), nullptr, 0));
    }
    Ref<CSampleCtrl> ctrl;
};

TEST_F(OleControlTest, HostSinksReceiveFiredEventsAtOnce) {
    auto sink = automation::MakeRef<CHostSink>();
    std::uint32_t cookie = ctrl->Events().Advise(Ref<automation::Dispatch>(sink.get()));
    ctrl->FireEvent(1, std::int32_t{7});
    ctrl->FireEvent(2, std::string("kim"));
    EXPECT_EQ(sink->log, (std::vector<std::string>{"1:I4(7)", "2:BStr(\"kim\")"}));
    ctrl->Events().Unadvise(cookie);
    // After Unadvise the log must stay at the two entries made before it.
    ctrl->FireEvent(1, std::int32_t{8});
    EXPECT_EQ(sink->log.size(), 2u);
}

TEST_F(OleControlTest, EventsOutsideTheEventMapAreRefused) {
    auto sink = automation::MakeRef<CHostSink>();
    ctrl->Events().Advise(Ref<automation::Dispatch>(sink.get()));
    struct Case {
        const char* what;
        std::function<void()> fire;
        std::int32_t scode;
    };
    // Each case breaks one rule of the event map: the id, the number of arguments (one below and
    // one above), or the type.
    const std::vector<Case> cases = {
        {"unknown id", [&] { ctrl->FireEvent(9, std::int32_t{1}); },
         automation::status::kMemberNotFound},
        {"too few", [&] { ctrl->FireEvent(1); }, automation::status::kBadParamCount},
        {"too many", [&] { ctrl->FireEvent(1, std::int32_t{1}, std::int32_t{2}); },
         automation::status::kBadParamCount},
        {"object for a long",
         [&] { ctrl->FireEvent(1, Variant(static_cast<automation::Dispatch*>(sink.get()))); },
         automation::status::kTypeMismatch},
    };
    for (const Case& c : cases) {
        try {
            c.fire();
            // Reached only if nothing was thrown, so an event that slips through fails the test by
            // name.
            ADD_FAILURE() << c.what << ": fired";
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.scode(), c.scode) << c.what;
        }
    }
    // The check comes before delivery, so a refused event never reaches a sink, not even in part.
    EXPECT_TRUE(sink->log.empty());
}

TEST_F(OleControlTest, HostCallsByDispidAndTheModifiedFlag) {
    EXPECT_FALSE(ctrl->IsModified());
    std::vector<Variant> args{Variant(5)};
    ctrl->Invoke(1, InvokeKind::PropertyPut, args);
    EXPECT_TRUE(ctrl->IsModified());
    std::vector<Variant> none;
    EXPECT_EQ(ctrl->Invoke(1, InvokeKind::PropertyGet, none), Variant(5));
    // Id 2 exists as an event but not as a member: the dispatch map and the event map number their
    // entries independently.
    EXPECT_THROW(ctrl->Invoke(2, InvokeKind::Method, none), DispatchError);

    // Saving clears the modified flag.
    ctrl->SaveState();
    EXPECT_FALSE(ctrl->IsModified());
    ctrl->SetModifiedFlag();
    // The inner SaveState runs first and already clears the flag, so the next check shows that
    // loading does not set it again.
    EXPECT_TRUE(ctrl->LoadState(ctrl->SaveState()));
    EXPECT_FALSE(ctrl->IsModified());
    ctrl->SetModifiedFlag(true);
    ctrl->SetModifiedFlag(false);
    EXPECT_FALSE(ctrl->IsModified());
}

TEST_F(OleControlTest, StateKeepsTheVersionAndTheExtent) {
    const std::string saved = ctrl->SaveState();
    auto bag = activex::CPropExchange::Parse(saved);
    ASSERT_TRUE(bag);
    // The extent is the 300 by 200 rectangle given to Create in SetUp.
    EXPECT_EQ(*bag, (std::map<std::string, std::int32_t>{
                        {"_ExtentX", 300}, {"_ExtentY", 200}, {"_Version", 0x00020003}}));

    // The stream holds decimal numbers: 65536 is 0x00010000, an older version than the control's
    // own, and it is accepted.
    EXPECT_TRUE(ctrl->LoadState("_Version=65536\n_ExtentX=40\n_ExtentY=30\n"));
    EXPECT_EQ(ctrl->GetLoadedVersion(), 0x00010000u);
    EXPECT_EQ(ctrl->GetExtent(), (ui::CSize{40, 30}));

    // A stream without a version is taken as the current one.
    EXPECT_TRUE(ctrl->LoadState(""));
    EXPECT_EQ(ctrl->GetLoadedVersion(), 0x00020003u);
    // An extent missing from the stream becomes zero; the 40 by 30 loaded before is not kept.
    EXPECT_EQ(ctrl->GetExtent(), (ui::CSize{0, 0}));

    ctrl->SetExtent({10, 10});
    // Resetting gives the same extent as loading an empty stream.
    ctrl->OnResetState();
    EXPECT_EQ(ctrl->GetExtent(), (ui::CSize{0, 0}));
}

TEST_F(OleControlTest, StreamsThatAreNoStateAreRefusedAndChangeNothing) {
    // Sets a version that differs from the control's own, so a refused load that touched it would
    // show.
    ASSERT_TRUE(ctrl->LoadState("_Version=7\n"));
    ctrl->SetModifiedFlag();
    // In order: no equals sign, no value, not a number, a number with a tail, no name, the same
    // name twice, and a value beyond 32 bits. The duplicate is refused outright; neither the first
    // nor the last value wins.
    for (const char* bad : {"_Version", "_Version=", "_Version=abc", "_Version=1x", "=5",
                            "_Version=1\n_Version=2\n", "_Version=99999999999"}) {
        EXPECT_FALSE(ctrl->LoadState(bad)) << bad;
        EXPECT_EQ(ctrl->GetLoadedVersion(), 7u) << bad;
    }
    // A successful load clears the flag, so finding it still set shows that the refused ones left
    // it alone.
    EXPECT_TRUE(ctrl->IsModified());
    // A negative value, a blank line and a last line without a newline are all accepted.
    EXPECT_EQ(activex::CPropExchange::Parse("_Version=-1\n\n_ExtentX=3")->at("_Version"), -1);
}

TEST_F(OleControlTest, PropertiesVerbShowsThePagesThroughTheFrame) {
    std::vector<automation::Guid> shown;
    // The hook is static, shared by all controls, and the setter returns the one it replaces. This
    // lambda refers to the local variable shown, so it must be removed before the test returns.
    auto previous = activex::COleControl::SetPropertyFrame(
        [&](activex::COleControl&, const std::vector<automation::Guid>& pages) {
            shown = pages;
            return true;
        });
    EXPECT_FALSE(ctrl->DoVerb(activex::OLEIVERB_PROPERTIES));  // no pages
    EXPECT_TRUE(shown.empty());
    ctrl->pages = {kPageA};
    EXPECT_TRUE(ctrl->DoVerb(activex::OLEIVERB_PROPERTIES));
    EXPECT_EQ(shown, (std::vector<automation::Guid>{kPageA}));
    // An unknown verb is answered with false, even though pages are now set.
    EXPECT_FALSE(ctrl->DoVerb(-99));

    // With no hook the verb fails although the control still has a page.
    activex::COleControl::SetPropertyFrame(nullptr);
    EXPECT_FALSE(ctrl->OnProperties());  // nothing to show them with
    activex::COleControl::SetPropertyFrame(std::move(previous));
}

class OleControlSiteTest : public OleControlTest {
protected:
    // Created before SetUp runs and, as a derived member, destroyed before the base's ctrl. A
    // control still held by ctrl->child is therefore released after the fake has gone.
    fake::FakeChatPr fake;
};

TEST_F(OleControlSiteTest, HeldControlsEventsReachTheOwnersSinkMap) {
    // WS_VISIBLE is left out, which is why the child has a window and a parent but is not visible.
    ASSERT_TRUE(ctrl->child.CreateControl(fake::ChatPrClassId(), ui::WS_CHILD, ui::CRect(),
                                          ctrl.get(), CSampleCtrl::kChildId));
    EXPECT_TRUE(ctrl->child.IsEventSinkConnected());
    EXPECT_EQ(ctrl->child.GetDlgCtrlID(), CSampleCtrl::kChildId);
    EXPECT_EQ(ctrl->child.GetParent(), ctrl.get());
    EXPECT_FALSE(ctrl->child.IsWindowVisible());

    fake.Fire(mschatpr::event::kConnectionState, automation::EventArgs().Add(std::int32_t{4}));
    fake.Fire(mschatpr::event::kError,
              automation::EventArgs().Add(std::int32_t{1}));  // no row: dropped
    fake.Fire(mschatpr::event::kConnectionState,
              automation::EventArgs().Add(std::string("x")));  // does not fit: dropped
    EXPECT_TRUE(ctrl->states.empty());                         // posted, not yet delivered
    automation::EventQueue::Instance().DrainForTest();
    // Of three events fired only the first arrives: it alone has both a row and an argument that
    // fits OnState.
    EXPECT_EQ(ctrl->states, (std::vector<std::int32_t>{4}));
}

TEST_F(OleControlSiteTest, ReleasingTheHeldControlDisconnectsItsEvents) {
    ASSERT_TRUE(ctrl->child.CreateControl(fake::ChatPrClassId(), ui::WS_CHILD, ui::CRect(),
                                          ctrl.get(), CSampleCtrl::kChildId));
    // This Ref keeps the component alive past ReleaseControl, so its sinks and reference count can
    // still be read.
    Ref<fake::FakeObject> component(fake.control());
    ASSERT_EQ(component->Events().SinkCount(), 1u);
    fake.Fire(mschatpr::event::kConnectionState,
              automation::EventArgs().Add(std::int32_t{2}));  // on its way
    // Released while an event is still queued. Disconnecting has to stop that event as well as
    // later ones, since the drain below would otherwise deliver a 2 to the owner.
    ctrl->child.ReleaseControl();
    EXPECT_EQ(component->Events().SinkCount(), 0u);
    EXPECT_EQ(ctrl->child.GetControlObject(), nullptr);
    automation::EventQueue::Instance().DrainForTest();
    EXPECT_TRUE(ctrl->states.empty());
    // The site held the only reference besides the fake's and this test's.
    EXPECT_EQ(component->RefCount(), 2u);
}

TEST_F(OleControlSiteTest, DestroyingTheSiteDisconnectsToo) {
    Ref<fake::FakeObject> component;
    {
        activex::COleControlSite site;
        ASSERT_TRUE(site.CreateControl(fake::ChatPrClassId(), ui::WS_CHILD, ui::CRect(), ctrl.get(),
                                       CSampleCtrl::kChildId));
        // Taken inside the block and declared outside it, so the sink count can be read after the
        // site's destructor has run.
        component = Ref<fake::FakeObject>(fake.control());
        EXPECT_EQ(component->Events().SinkCount(), 1u);
    }
    EXPECT_EQ(component->Events().SinkCount(), 0u);
}

TEST_F(OleControlSiteTest, CreationFailuresKeepNothing) {
    fake.FailCreation();
    EXPECT_FALSE(ctrl->child.CreateControl(fake::ChatPrClassId(), ui::WS_CHILD, ui::CRect(),
                                           ctrl.get(), CSampleCtrl::kChildId));
    EXPECT_FALSE(ctrl->child.HasWindow());

    // No class is registered under this id, so creation fails at the lookup, before there is an
    // object.
    const automation::Guid unknown{0xDEAD, 1, 2, {0, 0, 0, 0, 0, 0, 0, 1}};
    activex::COleControlSite other;
    EXPECT_FALSE(other.CreateControl(unknown, ui::WS_CHILD, ui::CRect(), ctrl.get(), 7));

    // A parent without a window: the object is not kept either.
    ui::CWnd noWindow;
    EXPECT_FALSE(
        other.CreateControl(fake::ChatPrClassId(), ui::WS_CHILD, ui::CRect(), &noWindow, 7));
    EXPECT_EQ(other.GetControlObject(), nullptr);
    EXPECT_EQ(fake.control()->Events().SinkCount(), 0u);
}

TEST_F(OleControlSiteTest, AnOwnerThatTakesNoEventsGetsNoSink) {
    // Declared before the site, so it is destroyed after it: the held control goes before its
    // parent window.
    ui::CWnd plain;
    ASSERT_TRUE(plain.Create(ui::WS_CHILD, ui::CRect(), ctrl.get(), 3));
    activex::COleControlSite site;
    ASSERT_TRUE(site.CreateControl(fake::ChatPrClassId(), ui::WS_CHILD, ui::CRect(), &plain, 7));
    EXPECT_FALSE(site.IsEventSinkConnected());
    EXPECT_EQ(fake.control()->Events().SinkCount(), 0u);
    // Events and calls are separate: without a sink the site can still read the control's
    // properties.
    EXPECT_NO_THROW(site.Driver().GetProperty(mschatpr::dispid::kChannels));
}

}  // namespace
