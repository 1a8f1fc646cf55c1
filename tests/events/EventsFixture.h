// The set-up of the event handlers' tests: a control logged in to the fake component as
// "me" (wire form "_me_"), and helpers that fire events, open rooms as the component
// would report them, and read back what the user sees.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text/Cp949.h"
#include "protocol/WireNames.h"
#include "resources/ResourceIds.h"
#include "tests/control/ConfabFixture.h"

namespace eventstest {

namespace event = mschatpr::event;

using automation::EventArgs;
using automation::Ref;
using automation::Variant;
using fake::FakeObject;
using fake::Kind;
namespace step = ui::step;

class EventsTest : public confabtest::ConfabTest {
protected:
    void SetUp() override {
        confabtest::ConfabTest::SetUp();
        ASSERT_TRUE(CreateControl());
        ctrl->m_strWireNickname = "_me_";
        Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kLoggedIn));
        ASSERT_EQ(g_strMyNickname, "me");
        Forget();
    }

    // Forgets what the set-up or an earlier step recorded.
    void Forget() {
        runner.Clear();
        fake.ClearCalls();
        host->log.clear();
    }

    void Fire(automation::DispId id, EventArgs args) {
        fake.Fire(id, std::move(args));
        Deliver();
    }

    Ref<FakeObject> Items(std::vector<std::pair<std::string, Variant>> items) {
        return fake.NewItems(std::move(items));
    }

    // Joins a channel as the host's join would, and reports it open: the room gets its
    // tab. Returns the channel object.
    Ref<FakeObject> OpenRoom(const std::string& channelName) {
        ctrl->JoinChannel(channelName, "");
        Ref<FakeObject> channel = fake.channels().back();
        channel->state = 2;
        Fire(event::kChannelState,
             EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kOpen));
        return channel;
    }

    // Creates a room through dialog 130 (name and topic typed) and reports it open.
    Ref<FakeObject> CreateRoom(const std::string& name, const std::string& topic = "") {
        std::vector<ui::CDialogStep> steps{step::Type(IDC_ROOM_NAME, name)};
        if (!topic.empty()) {
            steps.push_back(step::Type(IDC_ROOM_TOPIC, topic));
        }
        steps.push_back(step::Click(ui::IDOK));
        runner.ExpectDialog(IDD_CREATE_ROOM, std::move(steps));
        ctrl->CreateChannel();
        Ref<FakeObject> channel = fake.channels().back();
        channel->state = 2;
        Fire(event::kChannelState,
             EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kOpen));
        return channel;
    }

    // A member reported by the component, with its modes.
    void AddMember(FakeObject* channel, const std::string& display, std::int32_t modes = 0) {
        Fire(event::kAddMember, EventArgs()
                                    .Add(channel)
                                    .Add(ToWireNickname(display))
                                    .Add(Items({{"Modes", Variant(modes)}}).get()));
    }

    void ListingDone(FakeObject* object, std::int32_t kind) {
        Fire(event::kListDone, EventArgs().Add(object).Add(kind));
    }

    CRoom& RoomOf(const FakeObject* channel) {
        for (CRoom& room : ctrl->m_room) {
            if (room.m_channel.object().get() == channel) {
                return room;
            }
        }
        ADD_FAILURE() << "no room holds " << channel->name();
        return ctrl->m_room[0];
    }

    // Slots 0, 1, 2: the name of the channel object each holds, "" when free.
    std::vector<std::string> Slots() {
        std::vector<std::string> out;
        for (CRoom& room : ctrl->m_room) {
            auto* o = dynamic_cast<FakeObject*>(room.m_channel.object().get());
            out.push_back(o ? o->name() : "");
        }
        return out;
    }

    std::vector<std::string> TabTexts() {
        std::vector<std::string> out;
        for (int i = 0; i < ctrl->m_tabChat.GetItemCount(); ++i) {
            out.push_back(ctrl->m_tabChat.GetItemText(i));
        }
        return out;
    }

    // Every message box as "caption: text".
    std::vector<std::string> Boxes() {
        std::vector<std::string> out;
        for (const auto& b : runner.MessageBoxes()) {
            out.push_back(b.caption + ": " + b.text);
        }
        return out;
    }

    static std::string Box(const std::string& caption, const std::string& text) {
        return caption + ": " + text;
    }

    // The history of a room as the user reads it.
    static std::string History(CRoom& room) { return room.m_edtHistory.GetText(); }

    std::vector<std::string> RowTexts(const CChatListCtrl& list, int row) {
        std::vector<std::string> cells;
        for (int c = 0; c < list.m_nColumnCount; ++c) {
            cells.push_back(list.GetItemText(row, c));
        }
        return cells;
    }

    void ExpectNoErrors() { EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front(); }
};

}  // namespace eventstest
