// Rooms and members as users meet them, on InspIRCd, ngIRCd and ircd-hybrid: the control
// with the real component, ordinary IRC clients as the other people. Nicknames are ASCII,
// as two of the servers refuse Hangul ones; room names and texts are Hangul.
#include "resources/ResourceIds.h"
#include "tests/e2e/RoomsFixture.h"

namespace {

using namespace e2etest;
using confab::test::IrcServer;
using confab::test::ServerKind;

class EveryServerRooms : public RoomsFixture, public testing::WithParamInterface<ServerKind> {
protected:
    // Hides the base's: the servers are the shared ones of each kind.
    static void SetUpTestSuite() {
        ui::EnsureApplication();
        resources::RegisterAll();
    }
    static void TearDownTestSuite() {}

    IrcServer* Server() override { return &IrcServer::Shared(GetParam()); }

    // A nickname of this test's own, so that tests on one shared server never meet.
    std::string Nick(const std::string& base) { return base + std::to_string(counter_++ % 100); }

    // The room's member rows, top to bottom.
    static std::vector<std::string> Members(CRoom& room) {
        std::vector<std::string> rows;
        for (int row = 0; row < room.m_lstMember.GetItemCount(); ++row) {
            rows.push_back(room.m_lstMember.GetItemText(row, 0));
        }
        return rows;
    }
    static int Count(const std::string& text, const std::string& part) {
        int n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + part.size())) {
            ++n;
        }
        return n;
    }

    inline static int counter_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Kinds, EveryServerRooms, testing::ValuesIn(confab::test::kAllServerKinds),
                         [](const testing::TestParamInfo<ServerKind>& p) {
                             return std::string(confab::test::KindName(p.param));
                         });

TEST_P(EveryServerRooms, NicknameChangesAndAQuitInTwoRooms) {
    const std::string me = Nick("me");
    const std::string lee = Nick("lee");
    LogIn(me);
    CRoom& one = MakeRoom(KO("첫방") + lee);
    CRoom& two = MakeRoom(KO("둘방") + lee);
    auto peer = Peer(lee, {Utf8("#" + KO("첫방") + lee), Utf8("#" + KO("둘방") + lee)});
    ASSERT_TRUE(WaitUntil([&] {
        return one.m_lstMember.FindMember(lee) >= 0 && two.m_lstMember.FindMember(lee) >= 0;
    }));

    // Our own new nickname: both rooms rename our row, and we stay host.
    const std::string me2 = Nick("me");
    runner_.ExpectDialog(IDD_NICKNAME, {step::ClearText(IDC_NICKNAME),
                                        step::Type(IDC_NICKNAME, me2), step::Click(ui::IDOK)});
    ctrl_->ChangeNickname();
    ASSERT_TRUE(WaitUntil([&] {
        return one.m_lstMember.FindMember(me2) >= 0 && two.m_lstMember.FindMember(me2) >= 0;
    })) << testing::PrintToString(Members(one));
    EXPECT_EQ(g_strMyNickname, me2);
    EXPECT_LT(one.m_lstMember.FindMember(me), 0);
    EXPECT_TRUE(one.IsHost());
    EXPECT_EQ(one.m_lstMember.GetRowImage(one.m_lstMember.FindMember(me2)),
              CMemberListCtrl::kHostImage);
    EXPECT_EQ(Count(one.m_edtHistory.GetText(), "'" + me + "'"), 1) << one.m_edtHistory.GetText();

    // Theirs.
    const std::string lee2 = Nick("lee");
    peer->sendLine("NICK " + lee2);
    ASSERT_TRUE(WaitUntil([&] {
        return one.m_lstMember.FindMember(lee2) >= 0 && two.m_lstMember.FindMember(lee2) >= 0;
    }));
    EXPECT_LT(two.m_lstMember.FindMember(lee), 0);
    EXPECT_TRUE(HistoryHas(two, KO("'") + lee + KO("'님이 '") + lee2));

    // A whisper to ourselves under the new name is refused (in the room shown).
    PickMember(two, me2);
    ctrl_->SendWhisper("x");
    EXPECT_FALSE(runner_.MessageBoxes().empty());
    EXPECT_EQ(runner_.MessageBoxes().back().text, KO("자신에게는 귓말을 보낼 수 없습니다."));

    // They quit: gone from both rooms, with a line in each.
    peer->sendLine("QUIT :bye");
    ASSERT_TRUE(WaitUntil([&] {
        return one.m_lstMember.FindMember(lee2) < 0 && two.m_lstMember.FindMember(lee2) < 0;
    }));
    EXPECT_EQ(Count(one.m_edtHistory.GetText(), KO("'") + lee2 + KO("'님이 나가셨습니다.")), 1);
    EXPECT_EQ(Count(two.m_edtHistory.GetText(), KO("'") + lee2 + KO("'님이 나가셨습니다.")), 1);
    EXPECT_EQ(Members(one), std::vector<std::string>{me2});
}

TEST_P(EveryServerRooms, LeavingAndRejoiningTheSameRoom) {
    const std::string me = Nick("me");
    const std::string park = Nick("park");
    const std::string room = "again" + park;
    auto peer = Peer(park, {"#" + room});
    LogIn(me);
    ctrl_->JoinChannel("#" + room, "");
    ASSERT_TRUE(WaitForTab(room));
    CRoom* r = &RoomOfTab(RoomTab(room));
    ASSERT_TRUE(WaitUntil([&] { return r->m_lstMember.GetItemCount() == 2; }));
    peer->sendLine("PRIVMSG #" + room + " :first");
    ASSERT_TRUE(WaitUntil([&] { return HistoryHas(*r, "first"); }));

    ctrl_->LeaveChannel();
    ASSERT_TRUE(WaitUntil([&] { return RoomTab(room) < 0; }));
    EXPECT_EQ(FreeSlots(), 3);
    EXPECT_EQ(ctrl_->m_tabChat.GetCurSel(), 0);
    ASSERT_TRUE(Await(*peer, "PART"));

    ctrl_->JoinChannel("#" + room, "");
    ASSERT_TRUE(WaitForTab(room));
    r = &RoomOfTab(RoomTab(room));
    ASSERT_TRUE(WaitUntil([&] { return r->m_lstMember.GetItemCount() == 2; }));
    EXPECT_FALSE(HistoryHas(*r, "first"));
    EXPECT_EQ(ctrl_->m_tabChat.GetItemCount(), 3);
    peer->sendLine("PRIVMSG #" + room + " :second");
    ASSERT_TRUE(WaitUntil([&] { return HistoryHas(*r, "second"); }));
    EXPECT_EQ(Count(r->m_edtHistory.GetText(), "second"), 1);
    auto users = [&] {
        std::vector<std::string> ids;
        for (int row = 0; row < r->m_lstMember.GetItemCount(); ++row) {
            ids.push_back(r->m_lstMember.GetItemText(row, 1));
        }
        return ids;
    };
    EXPECT_TRUE(WaitUntil([&] {
        for (const auto& id : users()) {
            if (id.empty())
                return false;
        }
        return true;
    })) << testing::PrintToString(users());
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

// A room entered while nobody was in it (its last member had just left) makes the user
// its operator on the server, and so its host here: the room settings open.
TEST_P(EveryServerRooms, ARoomJoinedEmptyIsTheUsersToRun) {
    const std::string me = Nick("me");
    const std::string room = "empty" + me;
    LogIn(me);
    host_->log.clear();
    ctrl_->JoinChannel("#" + room, "");
    ASSERT_TRUE(WaitForTab(room));
    CRoom& r = RoomOfTab(RoomTab(room));
    ASSERT_TRUE(WaitUntil([&] { return r.IsHost(); }));
    EXPECT_EQ(host_->log.back(), "1:2") << testing::PrintToString(host_->log);
    EXPECT_EQ(r.m_lstMember.GetRowImage(r.m_lstMember.FindMember(me)), CMemberListCtrl::kHostImage);
    runner_.ExpectDialog(IDD_CREATE_ROOM, {step::Click(ui::IDCANCEL)});
    ctrl_->ChangeChannelProps();
    EXPECT_EQ(runner_.PendingDialogs(), 0u);
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

// The host changes the room at once, while the topic of creation may still be on its way:
// the change stands, and the peer and the dialog see it.
TEST_P(EveryServerRooms, PropertiesChangedByTheHostAndSeenByAPeer) {
    const std::string me = Nick("me");
    const std::string jin = Nick("jin");
    const std::string name = KO("설정방") + jin;
    const std::string channel = Utf8("#" + name);
    LogIn(me);
    runner_.ExpectDialog(
        IDD_CREATE_ROOM,
        {step::Type(IDC_ROOM_NAME, name), step::Type(IDC_ROOM_TOPIC, KO("처음 주제")),
         step::Click(IDC_ROOM_PRIVATE), step::Type(IDC_ROOM_PASSWORD, "pw12"),
         step::SelectItem(IDC_ROOM_CAPACITY, 3), step::Click(ui::IDOK)});
    ctrl_->CreateChannel();
    ASSERT_TRUE(WaitForTab(name));
    CRoom& room = RoomOfTab(RoomTab(name));

    // Public now, a new topic and room for 8.
    runner_.ExpectDialog(IDD_CREATE_ROOM,
                         {step::Inspect([&](ui::CDialogDriver& d) {
                              EXPECT_EQ(d.Text(IDC_ROOM_TOPIC), KO("처음 주제"));
                          }),
                          step::ClearText(IDC_ROOM_TOPIC),
                          step::Type(IDC_ROOM_TOPIC, KO("새 주제")), step::Click(IDC_ROOM_PUBLIC),
                          step::SelectItem(IDC_ROOM_CAPACITY, 6), step::Click(ui::IDOK)});
    ctrl_->ChangeChannelProps();
    EXPECT_EQ(runner_.PendingDialogs(), 0u) << testing::PrintToString(runner_.Errors());
    ASSERT_TRUE(WaitUntil([&] { return HistoryHas(room, KO("새 주제")); }))
        << room.m_edtHistory.GetText();

    // No password any more, once the room's changes reached the server.
    auto peer = Peer(jin);
    ASSERT_TRUE(
        AskUntil(*peer, "JOIN " + channel, " 366 ", [](const std::string&) { return true; }));
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember(jin) >= 0; }));
    // A chat line goes after whatever the room still had to send.
    ctrl_->SendMessage("done");
    ASSERT_TRUE(Await(*peer, "done"));
    auto topic =
        AskUntil(*peer, "TOPIC " + channel, " 33", [](const std::string&) { return true; });
    ASSERT_TRUE(topic);
    EXPECT_NE(topic->find(Utf8(KO("새 주제"))), std::string::npos) << *topic;
    auto modes =
        AskUntil(*peer, "MODE " + channel, " 324 ", [](const std::string&) { return true; });
    ASSERT_TRUE(modes);
    EXPECT_EQ(modes->substr(modes->find(channel)).find('k'), std::string::npos) << *modes;
    EXPECT_NE(modes->find('8'), std::string::npos) << *modes;
    EXPECT_EQ(Count(room.m_edtHistory.GetText(), KO("대화방 주제가")), 1)
        << room.m_edtHistory.GetText();

    // The dialog shows the room as it is now.
    runner_.ExpectDialog(IDD_CREATE_ROOM, {step::Inspect([&](ui::CDialogDriver& d) {
                                               EXPECT_EQ(d.Text(IDC_ROOM_TOPIC), KO("새 주제"));
                                               EXPECT_EQ(d.Text(IDC_ROOM_PASSWORD), "");
                                           }),
                                           step::Click(ui::IDCANCEL)});
    ctrl_->ChangeChannelProps();
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

TEST_P(EveryServerRooms, HostRightsGivenAndTakenByAnOperator) {
    const std::string me = Nick("me");
    const std::string op = Nick("op");
    const std::string room = "rights" + op;
    auto peer = Peer(op, {"#" + room});
    LogIn(me);
    ctrl_->JoinChannel("#" + room, "");
    ASSERT_TRUE(WaitForTab(room));
    CRoom& r = RoomOfTab(RoomTab(room));
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.GetItemCount() == 2; }));
    EXPECT_FALSE(r.IsHost());
    EXPECT_EQ(r.m_lstMember.FindMember(op), 0);

    host_->log.clear();
    peer->sendLine("MODE #" + room + " +o " + me);
    ASSERT_TRUE(WaitUntil([&] { return r.IsHost(); }));
    EXPECT_TRUE(host_->Saw("1:2")) << testing::PrintToString(host_->log);
    EXPECT_TRUE(HistoryHas(r, KO("'") + me + KO("'님이 새로운 방장이 되었습니다.")));

    peer->sendLine("MODE #" + room + " -o " + me);
    ASSERT_TRUE(WaitUntil([&] { return !r.IsHost(); }));
    EXPECT_TRUE(host_->Saw("1:3")) << testing::PrintToString(host_->log);
    EXPECT_EQ(r.m_lstMember.GetRowImage(r.m_lstMember.FindMember(me)),
              CMemberListCtrl::kMemberImage);
    // Not host any more: no kick dialog.
    PickMember(r, op);
    ctrl_->KickMember();
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

// A kick without a reason reads as one, whatever the server puts in the reason's place; a
// kick with a reason and a refusal keeps the member out, also one that rejoins at once.
TEST_P(EveryServerRooms, KicksWithoutAndWithAReasonAndARefusal) {
    const std::string me = Nick("me");
    const std::string pest = Nick("pest");
    const std::string plain = Nick("plain");
    const std::string room = "ban" + pest;
    LogIn(me);
    CRoom& r = MakeRoom(room);
    auto peer = Peer(pest, {"#" + room});
    auto other = Peer(plain, {"#" + room});
    auto witness = Peer(Nick("see"), {"#" + room});
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.GetItemCount() == 4; }));

    PickMember(r, plain);
    runner_.ExpectDialog(IDD_KICK, {step::Click(ui::IDOK)});
    ctrl_->KickMember();
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(plain) < 0; }));
    EXPECT_TRUE(HistoryHas(r, KO("'") + plain + KO("'님은 추방당했습니다.")))
        << Utf8(r.m_edtHistory.GetText());

    PickMember(r, pest);
    runner_.ExpectDialog(
        IDD_KICK, {step::Click(IDC_KICK_REASON_BUTTON), step::Type(IDC_KICK_REASON, KO("그만")),
                   step::Click(IDC_KICK_REFUSE_CHAT), step::Click(ui::IDOK)});
    ctrl_->KickMember();
    // A client that rejoins the moment it is kicked finds the ban set already.
    ASSERT_TRUE(Await(*peer, "KICK #" + room + " " + pest));
    peer->sendLine("JOIN #" + room);
    EXPECT_TRUE(Await(*peer, " 474 "));
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(pest) < 0; }));
    EXPECT_EQ(Count(r.m_edtHistory.GetText(), KO("'") + pest + KO("'님은 '그만'")), 1)
        << r.m_edtHistory.GetText();
    auto ban = Await(*witness, " +b ");
    ASSERT_TRUE(ban);
    EXPECT_NE(ban->find(pest + "!*@*"), std::string::npos) << *ban;
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

TEST_P(EveryServerRooms, ThreeRoomsAndAFourthAttemptAndAnInvitationDeclinedThenAccepted) {
    const std::string me = Nick("me");
    const std::string host = Nick("hst");
    const std::string party = "party" + host;
    LogIn(me);
    MakeRoom("a" + host);
    MakeRoom("b" + host);
    MakeRoom("c" + host);
    ASSERT_EQ(FreeSlots(), 0);
    const std::size_t boxes = runner_.MessageBoxes().size();
    ctrl_->JoinChannel("#nowhere", "");
    ctrl_->CreateChannel();
    ASSERT_EQ(runner_.MessageBoxes().size(), boxes + 2);
    EXPECT_EQ(runner_.MessageBoxes().back().text, KO("더 이상 대화방에 참여할 수 없습니다."));
    EXPECT_EQ(ctrl_->m_tabChat.GetItemCount(), 5);

    auto peer = Peer(host, {"#" + party});
    // Declined: nothing is joined.
    runner_.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDCANCEL)});
    peer->sendLine("INVITE " + me + " #" + party);
    ASSERT_TRUE(WaitUntil([&] { return runner_.PendingDialogs() == 0; }));
    // Accepted with three rooms open: the same message.
    runner_.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDOK)});
    peer->sendLine("INVITE " + me + " #" + party);
    ASSERT_TRUE(WaitUntil([&] { return runner_.MessageBoxes().size() == boxes + 3; }));
    EXPECT_EQ(runner_.MessageBoxes().back().text, KO("더 이상 대화방에 참여할 수 없습니다."));

    // One left: the invitation is taken.
    ctrl_->LeaveChannel();
    ASSERT_TRUE(WaitUntil([&] { return FreeSlots() == 1; }));
    runner_.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDOK)});
    peer->sendLine("INVITE " + me + " #" + party);
    ASSERT_TRUE(WaitForTab(party));
    EXPECT_TRUE(Await(*peer, "JOIN"));
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

// An invitation into a room with a password, accepted just after logging in, while the room
// list may still be asking for that room's modes: the server lets the invitee in (InspIRCd),
// or the password is asked for and then it does.
TEST_P(EveryServerRooms, AnInvitationIntoARoomWithAPassword) {
    const std::string me = Nick("me");
    const std::string owner = Nick("own");
    const std::string room = "locked" + owner;
    auto peer = Peer(owner, {"#" + room});
    peer->sendLine("MODE #" + room + " +k s3cr");
    ASSERT_TRUE(Await(*peer, " +k "));
    LogIn(me);
    runner_.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDOK)});
    runner_.ExpectDialog(IDD_PASSWORD, {step::Type(IDC_PASSWORD, "s3cr"), step::Click(ui::IDOK)});
    peer->sendLine("INVITE " + me + " #" + room);
    ASSERT_TRUE(WaitForTab(room)) << runner_.PendingDialogs();
    EXPECT_TRUE(WaitUntil([&] { return FreeSlots() == 2; }));
    EXPECT_EQ(runner_.MessageBoxes().size(), 1u) << Utf8(runner_.MessageBoxes().back().text);
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

TEST_P(EveryServerRooms, WhispersAndNotesToSomeoneWhoHasLeft) {
    const std::string me = Nick("me");
    const std::string lee = Nick("lee");
    const std::string room = "gone" + lee;
    LogIn(me);
    CRoom& r = MakeRoom(room);
    auto peer = Peer(lee, {"#" + room});
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(lee) >= 0; }));
    PickMember(r, lee);
    ctrl_->SendWhisper("hello");
    ASSERT_TRUE(Await(*peer, "hello"));
    peer->sendLine("QUIT :bye");
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(lee) < 0; }));
    const std::size_t boxes = runner_.MessageBoxes().size();
    // The row pressed is gone.
    ctrl_->SendWhisper("again");
    ASSERT_EQ(runner_.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(runner_.MessageBoxes().back().text, KO("귓말 상대를 참여자 목록에서 선택하세요"));
    EXPECT_FALSE(HistoryHas(r, "again"));

    // A note to a user listed before leaving the server: the server's answer names them.
    const std::string park = Nick("park");
    auto other = Peer(park);
    ctrl_->ListUsers("", "");
    int row = -1;
    ASSERT_TRUE(WaitUntil([&] { return (row = ctrl_->m_lstUser.FindItem(park)) >= 0; }));
    ui::CUserInput::Click(ctrl_->m_lstUser, Center(ctrl_->m_lstUser.GetItemRect(row)));
    other->sendLine("QUIT :bye");
    ASSERT_TRUE(other->waitFor("ERROR"));
    runner_.ExpectDialog(IDD_NOTE,
                         {step::Type(IDC_NOTE_MESSAGE, KO("어디 갔어요?")), step::Click(ui::IDOK)});
    ctrl_->SendPrivateMessage();
    EXPECT_EQ(runner_.PendingDialogs(), 0u);
    const std::string gone = KO("'") + park + KO("'이란 대화명은 존재하지 않습니다.");
    ASSERT_TRUE(WaitUntil([&] {
        return !runner_.MessageBoxes().empty() && runner_.MessageBoxes().back().text == gone;
    })) << Utf8(runner_.MessageBoxes().back().text);
    EXPECT_EQ(runner_.MessageBoxes().back().caption, KO("에러"));
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

// A note arrives and its dialog stays open while the room goes on: a line said there, and
// who comes and goes, appear at once, behind the dialog.
TEST_P(EveryServerRooms, ARoomLineWhileANoteDialogIsOpenAppearsAtOnce) {
    const std::string me = Nick("me");
    const std::string lee = Nick("lee");
    const std::string park = Nick("park");
    const std::string channel = Utf8("#" + KO("쪽지방") + lee);
    LogIn(me);
    CRoom& room = MakeRoom(KO("쪽지방") + lee);
    auto peer = Peer(lee, {channel});
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember(lee) >= 0; }));

    bool lineSeen = false;
    bool arrivalSeen = false;
    std::unique_ptr<RawIrcClient> late;
    runner_.ExpectDialog(
        IDD_NOTE,
        {step::Inspect([&](ui::CDialogDriver& d) {
             EXPECT_EQ(d.Text(IDC_NOTE_MESSAGE), KO("잠깐만요"));
             peer->sendLine("PRIVMSG " + channel + " :" + Utf8(KO("쪽지 너머로 인사")));
             lineSeen = WaitUntil([&] { return HistoryHas(room, KO("쪽지 너머로 인사")); });
             late = Peer(park, {channel});
             arrivalSeen = WaitUntil([&] { return room.m_lstMember.FindMember(park) >= 0; });
         }),
         step::Click(ui::IDCANCEL)});
    peer->sendLine("PRIVMSG " + me + " :" + Utf8(KO("잠깐만요")));
    ASSERT_TRUE(WaitUntil([&] { return runner_.PendingDialogs() == 0; }));
    EXPECT_TRUE(lineSeen) << "the line waited behind the note";
    EXPECT_TRUE(arrivalSeen) << "the arrival waited behind the note";
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

TEST_P(EveryServerRooms, ALongColouredLineReachesAPeerInPiecesEachInItsColour) {
    const std::string me = Nick("me");
    const std::string lee = Nick("lee");
    const std::string room = "long" + lee;
    LogIn(me);
    CRoom& r = MakeRoom(room);
    auto peer = Peer(lee, {"#" + room});
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(lee) >= 0; }));
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += KO("가");
    }
    ctrl_->SendMessage("/color blue");
    ctrl_->SendMessage(text);
    std::string got;
    int lines = 0;
    while (auto line = Await(*peer, "PRIVMSG #" + room)) {
        ++lines;
        const std::size_t colon = line->find(" :");
        ASSERT_NE(colon, std::string::npos);
        std::string body = line->substr(colon + 2);
        EXPECT_EQ(body.rfind("/blue ", 0), 0u) << body.substr(0, 20);
        got += body.substr(body.rfind("/blue ", 0) == 0 ? 6 : 0);
        if (got.size() >= Utf8(text).size())
            break;
    }
    EXPECT_GE(lines, 2);
    EXPECT_EQ(got, Utf8(text));
}

}  // namespace

// "/me" as irssi and HexChat users know it, both ways: ours reaches them as an action, theirs
// shows as an action line, never as its control bytes or the word ACTION.
TEST_P(EveryServerRooms, ActionsBothWaysWithOrdinaryClients) {
    const std::string me = Nick("me");
    const std::string lee = Nick("lee");
    const std::string room = "act" + lee;
    LogIn(me);
    CRoom& r = MakeRoom(room);
    auto peer = Peer(lee, {"#" + room});
    ASSERT_TRUE(WaitUntil([&] { return r.m_lstMember.FindMember(lee) >= 0; }));

    ctrl_->SendMessage(KO("/me 웃는다"));
    auto line = Await(*peer, "PRIVMSG #" + room);
    ASSERT_TRUE(line);
    EXPECT_NE(line->find(" :\x01"
                         "ACTION " +
                         Utf8(KO("웃는다")) + "\x01"),
              std::string::npos)
        << *line;
    const std::string mine = "* " + me + " " + KO("웃는다") + "\n";
    EXPECT_NE(r.m_edtHistory.GetText().find(mine), std::string::npos)
        << Utf8(r.m_edtHistory.GetText());

    peer->sendLine("PRIVMSG #" + room + " :\x01" + "ACTION " + Utf8(KO("손을 흔든다")) + "\x01");
    ASSERT_TRUE(WaitUntil([&] { return HistoryHas(r, KO("손을 흔든다")); }));
    const std::string history = r.m_edtHistory.GetText();
    EXPECT_NE(history.find(mine + "* " + lee + " " + KO("손을 흔든다") + "\n"), std::string::npos)
        << Utf8(history);
    EXPECT_EQ(history.find('\x01'), std::string::npos);
    EXPECT_EQ(history.find("ACTION"), std::string::npos);
}
