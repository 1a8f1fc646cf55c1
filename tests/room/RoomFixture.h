// The set-up of the room tests: a created control on the fake chat protocol component,
// the local user "나" logged in, and the room of slot 0 shown under its own tab, ready
// to be given a channel object of the fake.
//
//   class SendTest : public roomtest::RoomTest {};
//   TEST_F(SendTest, ...) {
//       Enter();                      // slot 0 holds channel 1, entered as "#room"
//       room().SendMessage("hello");
//       EXPECT_EQ(ChannelCalls(), ...);
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"
#include "room/Room.h"
#include "tests/control/ConfabFixture.h"

namespace roomtest {

using automation::Ref;
using automation::Variant;
using fake::FakeObject;
using fake::Kind;

// A message box as a test expects it: text (CP949), caption.
using Box = std::pair<std::string, std::string>;

class RoomTest : public confabtest::ConfabTest {
protected:
    void SetUp() override {
        confabtest::ConfabTest::SetUp();
        ASSERT_TRUE(CreateControl(760, 420));
        g_strMyNickname = KO("나");
        g_pChatPr = &ctrl->m_wndChatPr;
        channel = fake.NewChannel();
        // The room's tab, as the channel-open handler makes it; showing it puts the
        // room window above the tab strip so that clicks reach its member list.
        ctrl->EnableWindow(true);
        ctrl->m_tabChat.InsertTab(KO("방"), 0);
        ctrl->SelectTab(2);
        Forget();
    }

    CRoom& room() { return ctrl->m_room[0]; }
    // The fake channel as the channel object a command hands to the room.
    Ref<automation::Dispatch> ChannelObject() const {
        return Ref<automation::Dispatch>(channel.get());
    }

    // The room enters `channel` under a channel name, as a join does.
    void Enter(const std::string& channelName = "#room") {
        ASSERT_TRUE(room().JoinRoom(ChannelObject(), channelName, ""));
        channel->state = 2;
        Forget();
    }
    // Enter() and a member listing: members in this order, the first flag per member.
    void EnterWith(const std::vector<std::pair<std::string, bool>>& members) {
        Enter();
        for (const auto& [nickname, host] : members) {
            room().OnMemberAdded(nickname, host ? mschatpr::member::kHost : 0);
        }
        room().m_nStage = 2;
    }

    // Forgets recorded calls, boxes and dialogs.
    void Forget() {
        fake.ClearCalls();
        runner.Clear();
        host->log.clear();
    }

    // The calls made on channel objects, described.
    std::vector<std::string> ChannelCalls() const {
        std::vector<std::string> out;
        for (const auto& c : fake.calls()) {
            if (c.kind == Kind::Channel) {
                out.push_back(c.Describe());
            }
        }
        return out;
    }
    // Every message box shown, each checked to be owned by the room.
    std::vector<Box> Boxes() {
        std::vector<Box> out;
        for (const auto& b : runner.MessageBoxes()) {
            EXPECT_EQ(b.owner, static_cast<ui::CWnd*>(&room())) << text::Cp949ToUtf8(b.text);
            out.emplace_back(b.text, b.caption);
        }
        return out;
    }

    // A press on a member row as a user makes it (left or right button).
    void PressMember(int row, bool right = false) {
        const ui::CRect r = room().m_lstMember.GetItemRect(row);
        ASSERT_FALSE(r.IsRectEmpty()) << "row " << row;
        const ui::CPoint p{r.left + 30, (r.top + r.bottom) / 2};
        if (right) {
            ui::CUserInput::RightClick(room().m_lstMember, p);
        } else {
            ui::CUserInput::Click(room().m_lstMember, p);
        }
        Deliver();
    }
    // A menu command reaching the room, as the member menu sends it.
    void Command(int id) { room().SendMessage(ui::WM_COMMAND, static_cast<ui::WPARAM>(id), 0); }

    // A press on the member list below its last row.
    void PressBelowMembers(bool right = false) {
        ui::CRect client;
        room().m_lstMember.GetClientRect(client);
        const ui::CPoint p{client.Width() / 2, client.bottom - 3};
        if (right) {
            ui::CUserInput::RightClick(room().m_lstMember, p);
        } else {
            ui::CUserInput::Click(room().m_lstMember, p);
        }
        Deliver();
    }

    Ref<FakeObject> channel;
};

// The text of a history view, in UTF-8 for readable failures.
inline std::string HistoryText(const CHistoryEdit& history) {
    return text::Cp949ToUtf8(history.GetText());
}

// Column 0 of every member row, in UTF-8.
inline std::vector<std::string> MemberRows(const CMemberListCtrl& list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        rows.push_back(text::Cp949ToUtf8(list.GetItemText(i, 0)));
    }
    return rows;
}

}  // namespace roomtest
