// Rooms as a user has them: the control with the real chat protocol component on a real
// InspIRCd, with ordinary IRC clients (raw sockets) as the other people. Nothing here
// reads the wording of the component's descriptions.
#include "resources/ResourceIds.h"
#include "tests/e2e/RoomsFixture.h"

namespace {

using namespace e2etest;
using RoomsTest = RoomsFixture;

TEST_F(RoomsTest, APrivateRoomWithTopicAndCapacityShowsInTheRoomList) {
    LogIn(KO("방장"));
    runner_.ExpectDialog(
        IDD_CREATE_ROOM,
        {step::Type(IDC_ROOM_NAME, KO("비밀 방")), step::Type(IDC_ROOM_TOPIC, KO("오늘의 주제")),
         step::Click(IDC_ROOM_PRIVATE), step::Type(IDC_ROOM_PASSWORD, "pw12"),
         step::SelectItem(IDC_ROOM_CAPACITY, 8), step::Click(ui::IDOK)});
    ctrl_->CreateChannel();
    ASSERT_TRUE(WaitForTab(KO("비밀 방")));
    CRoom& room = RoomOfTab(RoomTab(KO("비밀 방")));
    EXPECT_TRUE(room.IsHost());
    EXPECT_EQ(host_->log.back(), "1:2");

    // An ordinary client sees the topic, the key and the limit.
    auto peer = Peer("viewer");
    const std::string channel = Utf8("#" + KO("비밀_방"));
    auto modes = AskUntil(*peer, "MODE " + channel, " 324 ", [](const std::string& line) {
        return line.find('k') != std::string::npos && line.find("10") != std::string::npos;
    });
    ASSERT_TRUE(modes);
    EXPECT_NE(modes->find('k'), std::string::npos) << *modes;
    EXPECT_NE(modes->find("10"), std::string::npos) << *modes;
    auto topic =
        AskUntil(*peer, "TOPIC " + channel, " 332 ", [](const std::string&) { return true; });
    ASSERT_TRUE(topic);
    EXPECT_NE(topic->find(Utf8(KO("오늘의 주제"))), std::string::npos);

    // The room list: the room as private, one member of ten.
    ctrl_->SelectTab(0);
    int row = -1;
    ASSERT_TRUE(WaitUntil([&] {
        row = ctrl_->m_lstChannel.FindItem(KO("비밀 방"));
        return row >= 0 && !ctrl_->m_lstChannel.GetItemText(row, 3).empty();
    }));
    EXPECT_EQ(ctrl_->m_lstChannel.GetItemText(row, 1), KO("오늘의 주제"));
    EXPECT_EQ(ctrl_->m_lstChannel.GetItemText(row, 2), KO("비공개"));
    EXPECT_EQ(ctrl_->m_lstChannel.GetItemText(row, 3), "1/10");
}

TEST_F(RoomsTest, ListingsAskedForAgainAndAgainShowEachRoomAndUserOnce) {
    // The user presses the listing buttons again before the answers came.
    auto peer = Peer("lister", {"#one", "#two"});
    LogIn(KO("목록"));
    ctrl_->ListChannels("", "");
    ctrl_->ListChannels("", "");
    ctrl_->ListUsers("", "");  // switches to the user list: its own listing
    ctrl_->ListUsers("", "");
    ctrl_->ListUsers("", "");
    // A nickname change goes to the server after them: when it is confirmed, every answer
    // before it has come.
    runner_.ExpectDialog(IDD_NICKNAME,
                         {step::ClearText(IDC_NICKNAME), step::Type(IDC_NICKNAME, KO("목록2")),
                          step::Click(ui::IDOK)});
    ctrl_->ChangeNickname();
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& box : runner_.MessageBoxes()) {
            if (box.caption == KO("대화명 변경")) {
                return true;
            }
        }
        return false;
    })) << testing::PrintToString(runner_.Errors());
    auto count = [](const ui::CReportList& list, const std::string& text) {
        int n = 0;
        for (int row = 0; row < list.GetItemCount(); ++row) {
            n += list.GetItemText(row, 0) == text ? 1 : 0;
        }
        return n;
    };
    EXPECT_EQ(count(ctrl_->m_lstChannel, "one"), 1);
    EXPECT_EQ(count(ctrl_->m_lstChannel, "two"), 1);
    EXPECT_EQ(count(ctrl_->m_lstUser, "lister"), 1);
    EXPECT_EQ(count(ctrl_->m_lstUser, KO("목록")), 1);
}

TEST_F(RoomsTest, AKeyedRoomAsksForThePasswordAndEnters) {
    auto owner = Peer("keeper", {"#keyed"});
    owner->sendLine("MODE #keyed +k k3y");
    ASSERT_TRUE(Await(*owner, "MODE #keyed +k"));
    LogIn(KO("손님"));

    // The user picks the room in the room list and joins it.
    int row = -1;
    ASSERT_TRUE(WaitUntil([&] { return (row = ctrl_->m_lstChannel.FindItem("keyed")) >= 0; }));
    ui::CUserInput::Click(ctrl_->m_lstChannel, Center(ctrl_->m_lstChannel.GetItemRect(row)));
    runner_.ExpectDialog(IDD_PASSWORD, {step::Type(IDC_PASSWORD, "k3y"), step::Click(ui::IDOK)});
    ctrl_->JoinChannel();
    ASSERT_TRUE(WaitForTab("keyed")) << testing::PrintToString(runner_.Errors());
    EXPECT_EQ(runner_.PendingDialogs(), 0u);
    EXPECT_TRUE(Await(*owner, "JOIN"));
    // The refused first attempt left no slot behind and showed no message.
    EXPECT_TRUE(WaitUntil([&] { return FreeSlots() == 2; }));
    for (const auto& box : runner_.MessageBoxes()) {
        EXPECT_EQ(box.text, KO("서버에 로그인 되었습니다."));
    }
}

TEST_F(RoomsTest, HangulChatBothWaysWithColoursAndAWhisperOnlyItsRecipientSees) {
    LogIn(KO("수다쟁이"));
    CRoom& room = MakeRoom(KO("수다방"));
    const std::string channel = Utf8("#" + KO("수다방"));
    auto lee = Peer("lee", {channel});
    auto park = Peer("park", {channel});
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember("park") >= 0; }));

    // Ours, in the default colour chosen with /color.
    ctrl_->SendMessage("/color red");
    ctrl_->SendMessage(KO("안녕하세요"));
    auto line = Await(*lee, "PRIVMSG " + channel);
    ASSERT_TRUE(line);
    EXPECT_NE(line->find(":/red " + Utf8(KO("안녕하세요"))), std::string::npos) << *line;

    // Theirs, in the colour their prefix names.
    park->sendLine("PRIVMSG " + channel + " :/blue " + Utf8(KO("반가워요")));
    ASSERT_TRUE(WaitUntil([&] { return HistoryHas(room, KO("반가워요")); }));
    bool blue = false;
    for (const auto& run : room.m_edtHistory.GetRuns()) {
        if (run.text.find(KO("반가워요")) != std::string::npos) {
            blue = run.colour == ui::RGB(0, 0, 255);
        }
    }
    EXPECT_TRUE(blue);
    EXPECT_FALSE(HistoryHas(room, "/blue"));

    // A whisper to lee: lee has it, park does not (a later chat line reaches park first).
    PickMember(room, "lee");
    ctrl_->SendWhisper(KO("비밀 이야기"));
    auto whisper = Await(*lee, Utf8(KO("비밀 이야기")));
    ASSERT_TRUE(whisper);
    EXPECT_NE(whisper->find("PRIVMSG lee"), std::string::npos) << *whisper;
    ctrl_->SendMessage("everyone");
    auto next = Await(*park, "everyone");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->find(Utf8(KO("비밀 이야기"))), std::string::npos);

    // A whisper from lee, in the room it names.
    lee->sendLine("PRIVMSG " + Utf8(KO("수다쟁이")) + " :[" + channel + "] psst");
    ASSERT_TRUE(WaitUntil([&] { return HistoryHas(room, "lee\t-> psst"); }));
}

// A member with a Hangul nickname (UTF-8) and one whose client speaks CP949: both read,
// both reached, the Hangul one renamed and gone again.
TEST_F(RoomsTest, HangulAndCp949MembersAreReadReachedAndFollowed) {
    LogIn(KO("철수"));
    CRoom& room = MakeRoom(KO("한글방"));
    const std::string channel = Utf8("#" + KO("한글방"));
    auto young = Peer(Utf8(KO("영희")), {channel});
    auto old = Peer("oldpc", {channel});
    ASSERT_TRUE(WaitUntil([&] {
        return room.m_lstMember.FindMember(KO("영희")) >= 0 &&
               room.m_lstMember.FindMember("oldpc") >= 0;
    }));

    young->sendLine("PRIVMSG " + channel + " :" + Utf8(KO("유니코드예요")));
    old->sendLine("PRIVMSG " + channel + " :" + KO("완성형이에요"));  // CP949 bytes as they are
    ASSERT_TRUE(WaitUntil([&] {
        return HistoryHas(room, KO("유니코드예요")) && HistoryHas(room, KO("완성형이에요"));
    })) << Utf8(room.m_edtHistory.GetText());

    PickMember(room, KO("영희"));
    ctrl_->SendWhisper(KO("귓말이야"));
    auto whisper = Await(*young, Utf8(KO("귓말이야")));
    ASSERT_TRUE(whisper);
    EXPECT_NE(whisper->find("PRIVMSG " + Utf8(KO("영희"))), std::string::npos) << *whisper;

    young->sendLine("NICK " + Utf8(KO("영희2")));
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember(KO("영희2")) >= 0; }));
    EXPECT_LT(room.m_lstMember.FindMember(KO("영희")), 0);
    young->sendLine("PART " + channel);
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember(KO("영희2")) < 0; }));
    EXPECT_TRUE(HistoryHas(room, KO("'영희2'님이 나가셨습니다.")));
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

TEST_F(RoomsTest, ANoteAndItsReply) {
    LogIn(KO("편지"));
    auto kim = Peer("kim");
    runner_.ExpectDialog(IDD_NOTE,
                         {step::Inspect([](ui::CDialogDriver& d) {
                              EXPECT_EQ(d.Text(IDC_NOTE_NICKNAME), "kim");
                              EXPECT_EQ(d.Text(IDC_NOTE_MESSAGE), KO("잘 지내요?"));
                          }),
                          step::Click(ui::IDOK), step::Type(IDC_NOTE_MESSAGE, KO("네, 잘 지내요")),
                          step::Click(ui::IDOK)});
    kim->sendLine("PRIVMSG " + Utf8(KO("편지")) + " :" + Utf8(KO("잘 지내요?")));
    ASSERT_TRUE(WaitUntil([&] { return runner_.PendingDialogs() == 0; }));
    auto reply = Await(*kim, Utf8(KO("네, 잘 지내요")));
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->find("PRIVMSG kim"), std::string::npos) << *reply;
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

TEST_F(RoomsTest, AnInvitationAccepted) {
    LogIn(KO("초대손님"));
    auto host = Peer("partyhost", {"#party"});
    runner_.ExpectDialog(
        IDD_INVITATION,
        {step::Inspect([](ui::CDialogDriver& d) {
             EXPECT_NE(d.Text(IDC_INVITATION_MESSAGE).find(KO("'partyhost'님이 'party' 방으로")),
                       std::string::npos);
         }),
         step::Click(ui::IDOK)});
    host->sendLine("INVITE " + Utf8(KO("초대손님")) + " #party");
    ASSERT_TRUE(WaitForTab("party"));
    EXPECT_TRUE(Await(*host, "JOIN"));
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

TEST_F(RoomsTest, TheHostGivesHostRightsAndTheIconsMove) {
    LogIn(KO("넘겨줌"));
    CRoom& room = MakeRoom("handover");
    auto lee = Peer("lee2", {"#handover"});
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember("lee2") >= 0; }));
    auto image = [&](const std::string& nick) {
        return room.m_lstMember.GetRowImage(room.m_lstMember.FindMember(nick));
    };
    EXPECT_EQ(image(KO("넘겨줌")), CMemberListCtrl::kHostImage);
    EXPECT_EQ(image("lee2"), CMemberListCtrl::kMemberImage);

    PickMember(room, "lee2");
    runner_.ExpectMenu(ID_MEMBER_GRANT_HOST);
    const ui::CRect r = room.m_lstMember.GetItemRect(room.m_lstMember.FindMember("lee2"));
    ui::CUserInput::RightClick(room.m_lstMember, Center(r));
    ASSERT_TRUE(Await(*lee, "+o")) << testing::PrintToString(runner_.Errors())
                                   << testing::PrintToString(runner_.Menus().size());
    ASSERT_TRUE(WaitUntil([&] { return !room.IsHost(); }));
    ASSERT_TRUE(WaitUntil([&] { return image("lee2") == CMemberListCtrl::kHostImage; }));
    EXPECT_EQ(image(KO("넘겨줌")), CMemberListCtrl::kMemberImage);
    EXPECT_EQ(room.m_lstMember.FindMember("lee2"), 0) << "the host is on top";
    EXPECT_TRUE(HistoryHas(room, KO("'lee2'님이 새로운 방장이 되었습니다.")));
    EXPECT_TRUE(host_->Saw("1:3"));
}

TEST_F(RoomsTest, AKickWithAReason) {
    LogIn(KO("문지기"));
    CRoom& room = MakeRoom("door");
    auto pest = Peer("pest", {"#door"});
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember("pest") >= 0; }));
    PickMember(room, "pest");
    runner_.ExpectDialog(IDD_KICK,
                         {step::Click(IDC_KICK_REASON_BUTTON),
                          step::Type(IDC_KICK_REASON, KO("도배 금지")), step::Click(ui::IDOK)});
    ctrl_->KickMember();
    auto kick = Await(*pest, "KICK #door pest");
    ASSERT_TRUE(kick);
    EXPECT_NE(kick->find(Utf8(KO("도배 금지"))), std::string::npos) << *kick;
    ASSERT_TRUE(WaitUntil([&] { return room.m_lstMember.FindMember("pest") < 0; }));
    EXPECT_TRUE(HistoryHas(room, KO("'pest'님은 '도배 금지'와 같은 사유로 추방당했습니다.")));
}

// Kicked by an ordinary client's operator: the reason in dialog 210, then the room goes.
TEST_F(RoomsTest, KickedWithAReason) {
    auto op = Peer("bouncer", {"#arena"});
    LogIn(KO("구경꾼"));
    ctrl_->JoinChannel("#arena", "");
    ASSERT_TRUE(WaitForTab("arena"));
    ASSERT_TRUE(Await(*op, "JOIN"));
    runner_.ExpectDialog(IDD_KICKED, {step::Inspect([](ui::CDialogDriver& d) {
                                          EXPECT_EQ(d.Text(IDC_KICKED_MESSAGE),
                                                    KO(" 'bouncer'님이 당신을 추방하였습니다."));
                                          EXPECT_EQ(d.Text(IDC_KICKED_REASON), KO("자리 없음"));
                                      }),
                                      step::Click(ui::IDOK)});
    op->sendLine("KICK #arena " + Utf8(KO("구경꾼")) + " :" + Utf8(KO("자리 없음")));
    ASSERT_TRUE(WaitUntil([&] { return RoomTab("arena") < 0; }));
    EXPECT_EQ(runner_.PendingDialogs(), 0u);
    EXPECT_EQ(FreeSlots(), 3);
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();
}

// The server is killed while we are in three rooms and comes back: the rooms wait in their
// tabs with what they showed, a room left meanwhile is gone at once, and after the next
// login the others are entered again by themselves, each saying so.
TEST_F(RoomsTest, TheServerKilledWhileInThreeRooms) {
    InspircdServer own;
    ASSERT_TRUE(own.start()) << own.lastError();
    UseServer(own);
    ctrl_->m_strServer = own.host() + ":" + std::to_string(own.port());
    LogIn(KO("세방"));
    CRoom& one = MakeRoom("one");
    MakeRoom("two");
    MakeRoom("three");
    ASSERT_EQ(FreeSlots(), 0);
    ASSERT_EQ(ctrl_->m_tabChat.GetItemCount(), 5);
    ctrl_->SelectTab(RoomTab("one"));
    ctrl_->SendMessage(KO("첫 줄"));
    ASSERT_TRUE(HistoryHas(one, KO("첫 줄")));

    runner_.Clear();
    own.kill();
    ASSERT_TRUE(WaitUntil([&] { return host_->Saw("2:0"); })) << testing::PrintToString(host_->log);
    EXPECT_EQ(ctrl_->m_tabChat.GetItemCount(), 5);
    EXPECT_EQ(FreeSlots(), 0);
    // The user hears once that the connection is gone (besides, when the kill came before
    // the server confirmed the line, how much was not sent).
    std::vector<std::string> captions;
    for (const auto& box : runner_.MessageBoxes()) {
        if (box.text.starts_with(KO("연결이 끊어져 보내지 못한 것")) ||
            box.text.starts_with(KO("연결이 끊어지기 전에 보냈으나"))) {
            continue;
        }
        captions.push_back(Utf8(box.caption));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"에러"}));
    // A room left while the server is away is gone at once.
    ctrl_->SelectTab(RoomTab("three"));
    ctrl_->LeaveChannel();
    ASSERT_TRUE(WaitUntil([&] { return RoomTab("three") < 0; }));
    EXPECT_EQ(FreeSlots(), 1);

    ASSERT_TRUE(own.restart()) << own.lastError();
    host_->log.clear();
    LogIn(KO("세방"));
    const std::string back = KO("서버와의 연결이 끊어졌다가 다시 들어왔습니다.");
    ASSERT_TRUE(WaitUntil([&] {
        return HistoryHas(RoomOfTab(RoomTab("one")), back) &&
               HistoryHas(RoomOfTab(RoomTab("two")), back);
    }));
    std::vector<std::string> tabs;
    for (int i = 0; i < ctrl_->m_tabChat.GetItemCount(); ++i) {
        tabs.push_back(ctrl_->m_tabChat.GetItemText(i));
    }
    EXPECT_EQ(tabs, (std::vector<std::string>{KO("대화방 목록"), KO("사용자 목록"), "one", "two"}));
    EXPECT_TRUE(HistoryHas(one, KO("첫 줄")));
    EXPECT_TRUE(WaitUntil([&] { return one.m_lstMember.FindMember(KO("세방")) >= 0; }));
    EXPECT_TRUE(WaitUntil([&] { return one.IsHost(); })) << "alone in the room again";
    RawIrcClient watcher;
    ASSERT_TRUE(watcher.connect(own.host(), own.port()));
    ASSERT_TRUE(watcher.registerAs("watcher"));
    const auto names = AskUntil(watcher, "NAMES #one", " 353 ", [](const std::string& line) {
        return line.find(Utf8(KO("세방"))) != std::string::npos;
    });
    EXPECT_TRUE(names) << "not in #one on the server";
    EXPECT_TRUE(runner_.Errors().empty()) << runner_.Errors().front();

    // The slot of the room left is free for a new one.
    MakeRoom("again");
    EXPECT_EQ(FreeSlots(), 0);
}

}  // namespace
