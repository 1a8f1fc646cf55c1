// Rooms as a user has them, the helpers: logging in, ordinary IRC clients (raw sockets) as
// the other people, waits on what they read, and the room of a tab.
#pragma once

#include <optional>

#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"
#include "tests/e2e/ControlFixture.h"

namespace e2etest {

using confab::test::InspircdServer;
using confab::test::RawIrcClient;
namespace step = ui::step;

inline std::string Utf8(const std::string& cp949) {
    return text::Cp949ToUtf8(cp949);
}

inline ui::CPoint Center(const ui::CRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class RoomsFixture : public ControlTest {
protected:
    // Logs the control in under a display nickname.
    void LogIn(const std::string& nickname) {
        runner_.ExpectDialog(IDD_NICKNAME,
                             {step::Type(IDC_NICKNAME, nickname), step::Click(ui::IDOK)});
        ctrl_->Login();
        ASSERT_TRUE(WaitUntil([&] { return host_->Saw("2:4"); }))
            << testing::PrintToString(host_->log);
    }

    // An ordinary client, registered, and in the channels given (UTF-8 names).
    std::unique_ptr<RawIrcClient> Peer(const std::string& nick,
                                       std::vector<std::string> channels = {}) {
        auto peer = std::make_unique<RawIrcClient>();
        EXPECT_TRUE(peer->connect(Server()->host(), Server()->port()));
        EXPECT_TRUE(peer->registerAs(nick));
        for (const auto& c : channels) {
            peer->sendLine("JOIN " + c);
            EXPECT_TRUE(Await(*peer, " 366 ")) << nick << " did not get into " << c;
        }
        return peer;
    }

    // Reads the peer's lines while the control's loop turns, until one holds the text.
    std::optional<std::string> Await(RawIrcClient& peer, const std::string& text,
                                     std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
        std::optional<std::string> found;
        WaitUntil(
            [&] {
                while (auto line = peer.readLine(std::chrono::milliseconds(0))) {
                    if (line->find(text) != std::string::npos) {
                        found = line;
                        return true;
                    }
                }
                return false;
            },
            timeout);
        return found;
    }

    // Asks the server until its answer (the line with that numeric) satisfies the check:
    // what the component sends after the room opened may still be on its way.
    std::optional<std::string> AskUntil(RawIrcClient& peer, const std::string& query,
                                        const std::string& numeric,
                                        const std::function<bool(const std::string&)>& ok) {
        std::optional<std::string> answer;
        WaitUntil([&] {
            peer.sendLine(query);
            answer = Await(peer, numeric, std::chrono::seconds(5));
            if (answer && ok(*answer)) {
                return true;
            }
            WaitUntil([] { return false; }, std::chrono::milliseconds(200));
            return false;
        });
        return answer;
    }

    // The slot of the room whose tab has that text, -1 while there is none.
    int RoomTab(const std::string& title) { return ctrl_->m_tabChat.FindTab(title); }
    CRoom& RoomOfTab(int index) { return ctrl_->m_room[ctrl_->m_tabChat.GetTabData(index)]; }
    bool WaitForTab(const std::string& title) {
        return WaitUntil([&] { return RoomTab(title) >= 0; });
    }
    bool HistoryHas(CRoom& room, const std::string& text) {
        return room.m_edtHistory.GetText().find(text) != std::string::npos;
    }

    // A press on a member's row, as the user picks whom an action is for.
    void PickMember(CRoom& room, const std::string& nickname) {
        const int row = room.m_lstMember.FindMember(nickname);
        ASSERT_GE(row, 0) << nickname;
        ui::CUserInput::Click(room.m_lstMember, Center(room.m_lstMember.GetItemRect(row)));
    }

    // A room made through dialog 130 and open, with the control as its host.
    CRoom& MakeRoom(const std::string& name) {
        runner_.ExpectDialog(IDD_CREATE_ROOM,
                             {step::Type(IDC_ROOM_NAME, name), step::Click(ui::IDOK)});
        ctrl_->CreateChannel();
        EXPECT_TRUE(WaitForTab(name)) << "no tab for " << name;
        const int tab = RoomTab(name);
        return RoomOfTab(tab < 0 ? 0 : tab);
    }

    int FreeSlots() {
        int n = 0;
        for (CRoom& room : ctrl_->m_room) {
            n += room.m_channel.IsEmpty() ? 1 : 0;
        }
        return n;
    }
};

}  // namespace e2etest
