// Member actions: the member list's menu, whispers, invitations, kicks and host rights,
// each with its checks on oneself and on the picked member.
#include <gtest/gtest.h>

#include <functional>

#include "platform/automation/DispatchError.h"

#include "resources/ResourceIds.h"
#include "tests/room/RoomFixture.h"

namespace {

namespace dispid = mschatpr::dispid;

using automation::Variant;
using fake::Kind;
using roomtest::Box;
using roomtest::HistoryText;
using ui::step::Click;
using ui::step::Inspect;
using ui::step::Type;

// Expected text and caption of a refusal. Tests compare these pairs whole with Boxes(), so a
// change of wording or caption in the room has to be made here too.
const Box kWhisperNoOne() {
    return {KO("귓말 상대를 참여자 목록에서 선택하세요"), KO("귓말하기")};
}
const Box kWhisperSelf() {
    return {KO("자신에게는 귓말을 보낼 수 없습니다."), KO("귓말하기")};
}
const Box kKickSelf() {
    return {KO("자신은 추방할 수 없습니다."), KO("추방하기")};
}
const Box kKickNoOne() {
    return {KO("추방할 사람을 참여자 중에서 선택하세요."), KO("추방하기")};
}
const Box kHostSelf() {
    return {KO("자신은 방장권한을 줄 수 없습니다."), KO("방장권한")};
}
const Box kHostNoOne() {
    return {KO("방장권한을 줄 사람을 참여자 중에서 선택하세요."), KO("방장권한")};
}

// Starts each test in a room with three listed members and no recorded calls or boxes. The listing
// gives the host flag to "철수", not to the local user, so a test that needs host rights sets
// m_bHost itself.
class RoomMemberActionsTest : public roomtest::RoomTest {
protected:
    void SetUp() override {
        roomtest::RoomTest::SetUp();
        // Rows: 0 "철수" (host), 1 "나", 2 "kim".
        EnterWith({{KO("철수"), true}, {KO("나"), false}, {"kim", false}});
        // EnterWith() clears the records before it adds the members, so anything the listing
        // itself caused is dropped here.
        Forget();
    }
    // Row numbers follow the order of the listing in SetUp; a changed order there would make the
    // tests press the wrong member.
    static constexpr int kOther = 2;
    static constexpr int kMe = 1;
};

TEST_F(RoomMemberActionsTest, TheMenuShowsOnlyForARightClickOnAMemberRow) {
    struct Case {
        const char* name;
        bool host;
        std::function<void()> act;
        bool menu;
    };
    // The actions run later, inside the loop, after the rows have been rebuilt for their case.
    // Three of the cases without a menu pick a row first, which shows that a selection alone is
    // not enough to bring the menu up.
    const std::vector<Case> cases = {
        {"on a row, member", false, [this] { PressMember(kOther, true); }, true},
        {"on a row, host", true, [this] { PressMember(0, true); }, true},
        {"below the rows", true, [this] { PressBelowMembers(true); }, false},
        {"below the rows after a row was picked", true,
         [this] {
             PressMember(kOther);
             PressBelowMembers(true);
         },
         false},
        {"from the keyboard", true,
         [this] {
             PressMember(kOther);
             ui::CUserInput::ContextMenuKey(room().m_lstMember);
             Deliver();
         },
         false},
        {"in the history, a row picked", true,
         [this] {
             PressMember(kOther);
             ui::CUserInput::RightClick(room().m_edtHistory, {20, 20});
             Deliver();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // EnterWith() adds its members to whatever the list holds, so without this the second case
        // would start with six rows instead of three.
        room().m_lstMember.ClearRows();
        EnterWith({{KO("철수"), true}, {KO("나"), false}, {"kim", false}});
        // Set after EnterWith() so that nothing done on entering or listing can override the value
        // of the case.
        room().m_bHost = c.host;
        // Command 0 stands for a menu closed without a choice, which is why no protocol call may
        // follow. It has to be queued after EnterWith(), whose Forget() clears the runner; that
        // clearing also lets each case count its menus from zero.
        if (c.menu) {
            runner.ExpectMenu(0);
        }
        c.act();
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        // Stops the test on a wrong count, since the first menu record is read right below.
        ASSERT_EQ(runner.Menus().size(), c.menu ? 1u : 0u);
        if (c.menu) {
            const ui::CMenuRecord& m = runner.Menus()[0];
            EXPECT_EQ(m.caption, "_Member_");
            // Whisper always; kick and host rights for the host only.
            std::vector<ui::CMenuItemState> items = {
                {ID_MEMBER_WHISPER, KO("귓말하기 ..."), false, true},
                {0, "", true, true},
                {ID_MEMBER_KICK, KO("추방하기"), false, c.host},
                {ID_MEMBER_GRANT_HOST, KO("방장권한부여"), false, c.host},
            };
            // Compares id, text, separator flag and enabled flag of each item in order. For an
            // ordinary member the kick and host entries are still present but disabled.
            EXPECT_EQ(m.items, items);
            // The menu's point is in screen coordinates, so the list's client rectangle is
            // converted before the two are compared.
            ui::CRect list;
            room().m_lstMember.GetClientRect(list);
            room().m_lstMember.ClientToScreen(list);
            EXPECT_TRUE(list.PtInRect(m.point));
        }
        EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
    }
}

// Calls SendWhisper directly with the text, without a dialog. A sent whisper reaches the channel
// with the nickname in wire form, "_kim_", while the history line shows the display form, "kim",
// then a tab and the text. A refused one leaves neither a call nor a history line.
TEST_F(RoomMemberActionsTest, WhisperFromTheHostChecksTheSelectionThenOneself) {
    struct Case {
        const char* name;
        int press;  // row pressed, -1 below the rows, -2 none since the reset
        const char* text;
        std::vector<Box> boxes;
        std::vector<std::string> calls;
        const char* history;
    };
    const std::vector<Case> cases = {
        {"to kim",
         kOther,
         "비밀 얘기",
         {},
         {"channel 1 method 63(I4(32), BStr(\"비밀 얘기\"), BStr(\"_kim_\"), Empty)"},
         "kim\t<- 비밀 얘기\n"},
        {"an empty text is sent",
         kOther,
         "",
         {},
         {"channel 1 method 63(I4(32), BStr(\"\"), BStr(\"_kim_\"), Empty)"},
         "kim\t<- \n"},
        {"no colour, no commands",
         kOther,
         "/help",
         {},
         {"channel 1 method 63(I4(32), BStr(\"/help\"), BStr(\"_kim_\"), Empty)"},
         "kim\t<- /help\n"},
        {"to oneself", kMe, "x", {kWhisperSelf()}, {}, ""},
        {"below the rows", -1, "x", {kWhisperNoOne()}, {}, ""},
        {"no row since the reset", -2, "x", {kWhisperNoOne()}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the picked row and the history of the case before. The last case depends on the
        // first and each exact history comparison on the second.
        room().ResetRoom();
        EnterWith({{KO("철수"), true}, {KO("나"), false}, {"kim", false}});
        // A colour is set so that a whisper that picked it up would show in the call or in the
        // history; the expected texts carry none.
        room().m_strColor = "/red";
        // A press of -2 matches neither branch, so that case whispers with nothing clicked. With
        // -1 the click lands under the last row, which has to count as no one picked as well.
        if (c.press >= 0) {
            PressMember(c.press);
        } else if (c.press == -1) {
            PressBelowMembers();
        }
        Forget();
        // The table's literals are UTF-8 and the room takes CP949. Describe() and HistoryText()
        // give readable text again for the comparison.
        room().SendWhisper(text::Utf8ToCp949(c.text));
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(ChannelCalls(), c.calls);
        EXPECT_EQ(HistoryText(room().m_edtHistory), c.history);
    }
}

// The menu command makes the same two checks before it asks for anything: whispering to oneself or
// to no one brings a message box and no dialog. Cancelling the dialog ends without a call, a box
// or a history line.
TEST_F(RoomMemberActionsTest, WhisperFromTheMenuAsksForTheText) {
    struct Case {
        const char* name;
        int press;  // -1 below the rows
        bool ok;
        bool dialog;
        std::vector<Box> boxes;
        std::vector<std::string> calls;
        const char* history;
    };
    const std::vector<Case> cases = {
        {"sent",
         kOther,
         true,
         true,
         {},
         {"channel 1 method 63(I4(32), BStr(\"안녕 kim\"), BStr(\"_kim_\"), Empty)"},
         "kim\t<- 안녕 kim\n"},
        {"cancelled", kOther, false, true, {}, {}, ""},
        {"to oneself", kMe, true, false, {kWhisperSelf()}, {}, ""},
        {"no one picked", -1, true, false, {kWhisperNoOne()}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The room is not reset between these cases, so the history is emptied by hand; otherwise
        // the line of the sent whisper would still be there in the later cases.
        room().m_edtHistory.SetWindowText("");
        room().m_strColor = "/blue";  // whispers are never coloured
        if (c.press >= 0) {
            PressMember(c.press);
        } else {
            PressBelowMembers();
        }
        Forget();
        // Queued after Forget(), which would clear it from the runner. The inspection runs before
        // any typing and so finds OK disabled, while the later click on OK needs the typed text.
        // The cancelled case types too, so it is the cancel and not an empty text that holds the
        // whisper back.
        if (c.dialog) {
            runner.ExpectDialog(
                IDD_WHISPER,
                {Inspect([&](ui::CDialogDriver& d) {
                     EXPECT_EQ(d.Dialog().GetOwner(), static_cast<ui::CWnd*>(&room()));
                     EXPECT_EQ(d.Text(IDC_WHISPER_PROMPT), KO(" 'kim'님에게 귓말하기"));
                     EXPECT_FALSE(d.IsEnabled(ui::IDOK));
                 }),
                 Type(IDC_WHISPER_MESSAGE, KO("안녕 kim")), Click(c.ok ? ui::IDOK : ui::IDCANCEL)});
        }
        Command(ID_MEMBER_WHISPER);
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        EXPECT_EQ(runner.Dialogs().size(), c.dialog ? 1u : 0u);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(ChannelCalls(), c.calls);
        EXPECT_EQ(HistoryText(room().m_edtHistory), c.history);
    }
}

// The history line depends on the send having succeeded. The box carries the component's own
// description, under the caption "CRoom::SendMessage" although the call was SendWhisper.
TEST_F(RoomMemberActionsTest, ARefusedWhisperIsNotShown) {
    PressMember(kOther);
    fake.FailCall(Kind::Channel, dispid::kSendMessage, KO("귓말 실패"));
    room().SendWhisper("hi");
    EXPECT_EQ(Boxes(), (std::vector<Box>{{KO("귓말 실패"), "CRoom::SendMessage"}}));
    EXPECT_EQ(HistoryText(room().m_edtHistory), "");
}

// With no nickname of its own yet, nothing picked also counts as oneself: that shows
// which check comes first.
TEST_F(RoomMemberActionsTest, OrderOfTheChecks) {
    g_strMyNickname.clear();
    room().m_bHost = true;
    // The rest of the test needs this: the picked text and the local nickname are both empty, so
    // both checks would refuse and the box shown tells which one ran first.
    ASSERT_EQ(room().m_lstMember.GetClickedRowText(0), "");
    room().SendWhisper("x");
    Command(ID_MEMBER_WHISPER);
    Command(ID_MEMBER_GRANT_HOST);
    room().KickMember();
    // Both ways to whisper test the pick first and report that no one is selected. Granting host
    // rights and kicking compare with the own nickname first; here "" equals "", so they report
    // oneself.
    EXPECT_EQ(Boxes(),
              (std::vector<Box>{kWhisperNoOne(), kWhisperNoOne(), kHostSelf(), kKickSelf()}));
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_TRUE(ChannelCalls().empty()) << fake.Transcript();
}

// An invitation takes the name it is given and does not look at the member list, so "영희", who is
// not in the room, is accepted. The name goes out in wire form, as "_영희_".
TEST_F(RoomMemberActionsTest, InvitationRefusesOnlyOneself) {
    room().SendInvitation(KO("나"));
    EXPECT_EQ(Boxes(), (std::vector<Box>{{KO("자신을 초대할 수는 없습니다."), KO("초대하기")}}));
    EXPECT_TRUE(fake.calls().empty());

    Forget();
    room().SendInvitation(KO("영희"));
    EXPECT_EQ(ChannelCalls(), (std::vector<std::string>{"channel 1 method 64(BStr(\"_영희_\"))"}));
    EXPECT_TRUE(Boxes().empty());

    Forget();
    fake.FailCall(Kind::Channel, dispid::kInviteMember, KO("초대 실패"));
    room().SendInvitation("lee");
    EXPECT_EQ(Boxes(), (std::vector<Box>{{KO("초대 실패"), "CRoom::SendInvitation"}}));
    // Forget() leaves the history alone, so this one check covers the refused invitation to
    // oneself, the sent one and the failed one.
    EXPECT_EQ(HistoryText(room().m_edtHistory), "");
}

// The picked member receives the rights first, then the local user gives them up. In this order a
// refusal of the first write stops the second, so the room is not left without a host. A refusal
// of the second leaves the first in place.
TEST_F(RoomMemberActionsTest, GrantingHostRightsSendsTwoModeChanges) {
    const std::string kGive = "channel 1 method 67(BStr(\"Modes\"), I4(256), BStr(\"_kim_\"))";
    const std::string kGiveUp = "channel 1 method 67(BStr(\"Modes\"), I4(512), BStr(\"_나_\"))";
    struct Case {
        const char* name;
        bool host;
        int press;      // -1 below the rows
        int failAfter;  // mode writes that succeed before one fails; -1 none fails
        std::vector<std::string> calls;
        std::vector<Box> boxes;
    };
    const std::vector<Case> cases = {
        {"not host", false, kOther, -1, {}, {}},
        {"to kim", true, kOther, -1, {kGive, kGiveUp}, {}},
        {"to oneself", true, kMe, -1, {}, {kHostSelf()}},
        {"no one picked", true, -1, -1, {}, {kHostNoOne()}},
        {"first refused", true, kOther, 0, {kGive}, {{KO("거부"), "CRoom::SendMessage"}}},
        {"second refused", true, kOther, 1, {kGive, kGiveUp}, {{KO("거부"), "CRoom::SendMessage"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted answer below holds a reference to a local of its own loop pass, so it has
        // to be dropped before the next case makes a call.
        fake.ClearScripts();
        room().m_bHost = c.host;
        if (c.press >= 0) {
            PressMember(c.press);
        } else {
            PressBelowMembers();
        }
        // Counts down the writes that still succeed. With 0 the first call throws; with 1 the
        // first call finds 1, passes and leaves 0, and the second throws. The refused call is
        // recorded too, so it appears in the expected list.
        int passes = c.failAfter;
        if (c.failAfter >= 0) {
            fake.OnCall(Kind::Channel, dispid::kChangeMemberProperty,
                        [&](fake::FakeObject&, std::vector<Variant>&) {
                            if (passes-- <= 0) {
                                throw automation::DispatchError::Raised(1, KO("거부"));
                            }
                            return Variant();
                        });
        }
        Forget();
        Command(ID_MEMBER_GRANT_HOST);
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        EXPECT_EQ(ChannelCalls(), c.calls);
        EXPECT_EQ(Boxes(), c.boxes);
        // Until the protocol reports the new modes, the local user is still host.
        EXPECT_EQ(room().IsHost(), c.host);
    }
    // Host rights end when the protocol reports the modes, not when the request is sent. 0x200 is
    // the 512 of kGiveUp.
    room().OnMemberModes(KO("나"), 0x200);
    EXPECT_FALSE(room().IsHost());
}

// Runs the whole path from the right click through the menu to both writes. m_bHost has to be set
// before the click, since the entry is disabled for a member who is not host.
TEST_F(RoomMemberActionsTest, HostRightsPickedFromTheMenu) {
    room().m_bHost = true;
    runner.ExpectMenu(ID_MEMBER_GRANT_HOST);
    PressMember(kOther, true);
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
    EXPECT_EQ(ChannelCalls(),
              (std::vector<std::string>{
                  "channel 1 method 67(BStr(\"Modes\"), I4(256), BStr(\"_kim_\"))",
                  "channel 1 method 67(BStr(\"Modes\"), I4(512), BStr(\"_나_\"))"}));
}

// The ban goes before the kick, so that a client that rejoins at once finds it set;
// a refused ban still kicks, and each refusal has its box.
TEST_F(RoomMemberActionsTest, BanThenKickAndAKickAfterAFailedBan) {
    const std::string kKick = "channel 1 method 69(BStr(\"_kim_\"), BStr(\"도배\"))";
    // A collection is described just as "Dispatch(object)", so this text cannot show who is
    // banned; the contents are checked separately at the end of the loop.
    const std::string kBan = "channel 1 method 68(Dispatch(object), I4(1))";
    const Box kRefused = {KO("거부"), "CRoom::KickMember"};
    struct Case {
        const char* name;
        bool host;
        int press;  // -1 below the rows
        bool dialog;
        bool ok;
        bool refuse;
        std::vector<automation::DispId> failing;  // on the channel; 47 on the control
        bool chatPr;                              // g_pChatPr set
        std::vector<Box> boxes;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"not host", false, kOther, false, true, true, {}, true, {}, {}},
        {"oneself", true, kMe, false, true, true, {}, true, {kKickSelf()}, {}},
        {"no one picked", true, -1, false, true, true, {}, true, {kKickNoOne()}, {}},
        {"cancelled", true, kOther, true, false, true, {}, true, {}, {}},
        {"kick only", true, kOther, true, true, false, {}, true, {}, {kKick}},
        {"ban then kick", true, kOther, true, true, true, {}, true, {}, {kBan, kKick}},
        {"kick refused", true, kOther, true, true, true, {69}, true, {kRefused}, {kBan, kKick}},
        {"ban refused", true, kOther, true, true, true, {68}, true, {kRefused}, {kBan, kKick}},
        {"both refused",
         true,
         kOther,
         true,
         true,
         true,
         {68, 69},
         true,
         {kRefused, kRefused},
         {kBan, kKick}},
        {"no collection to ban with",
         true,
         kOther,
         true,
         true,
         true,
         {47},
         true,
         {{KO("거부"), "CRoom::SendMessage"}},
         {kKick}},
        {"not logged in: no collection", true, kOther, true, true, true, {}, false, {}, {kKick}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.ClearScripts();
        // Set in both directions for each case, so a null from one case does not carry over.
        // Without the control there is no collection, and the kick goes out alone with no message
        // box.
        g_pChatPr = c.chatPr ? &ctrl->m_wndChatPr : nullptr;
        room().m_bHost = c.host;
        if (c.press >= 0) {
            PressMember(c.press);
        } else {
            PressBelowMembers();
        }
        Forget();
        for (automation::DispId id : c.failing) {
            // Dispid 47 is answered by the control, which makes the collection; 68 and 69 are the
            // ban and the kick on the channel. When 47 fails the ban is left out, but the kick is
            // still sent.
            fake.FailCall(id == 47 ? Kind::Control : Kind::Channel, id, KO("거부"));
        }
        if (c.dialog) {
            // The steps open the reason field, type and close it again, and the reason "도배" must
            // still reach the kick. The refuse box alone decides about the ban: unchecked, the
            // same steps send kKick without kBan.
            runner.ExpectDialog(
                IDD_KICK, {Inspect([&](ui::CDialogDriver& d) {
                               EXPECT_EQ(d.Dialog().GetOwner(), static_cast<ui::CWnd*>(&room()));
                               EXPECT_EQ(d.Text(IDC_KICK_PROMPT), KO("'kim'님을 추방하겠습니까?"));
                           }),
                           // A reason typed and hidden again still counts.
                           Click(IDC_KICK_REASON_BUTTON), Type(IDC_KICK_REASON, KO("도배")),
                           Click(IDC_KICK_REASON_BUTTON),
                           ui::step::SetChecked(IDC_KICK_REFUSE_CHAT, c.refuse),
                           Click(c.ok ? ui::IDOK : ui::IDCANCEL)});
        }
        room().KickMember();
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        EXPECT_EQ(runner.Dialogs().size(), c.dialog ? 1u : 0u);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(ChannelCalls(), c.calls);
        // A collection is asked for only by a host, before the checks.
        EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kNewItems).size(),
                  c.host && c.chatPr ? 1u : 0u);
        // Looks inside the collection handed to the ban. It must be of the kind "Query" and name
        // the member in wire form, "_kim_", the same form the kick uses.
        const auto bans = fake.CallsOf(Kind::Channel, dispid::kBanMembers);
        if (!bans.empty()) {
            auto* query = dynamic_cast<fake::FakeObject*>(bans[0].args.at(0).ToDispatch().get());
            ASSERT_NE(query, nullptr);
            EXPECT_EQ(query->kind(), Kind::Items);
            EXPECT_EQ(query->itemsKind, "Query");
            const Variant* nickname = query->FindItem("Nickname");
            ASSERT_NE(nickname, nullptr);
            EXPECT_EQ(nickname->ToCp949(), "_kim_");
        }
    }
}

// OK is pressed at once, so this also fixes the dialog's defaults: an empty reason, sent as an
// empty string, and no ban. The menu and the dialog are both queued beforehand because the single
// right click runs through the two of them.
TEST_F(RoomMemberActionsTest, KickPickedFromTheMenu) {
    room().m_bHost = true;
    runner.ExpectMenu(ID_MEMBER_KICK);
    runner.ExpectDialog(IDD_KICK, {Click(ui::IDOK)});
    PressMember(kOther, true);
    EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
    EXPECT_EQ(ChannelCalls(),
              (std::vector<std::string>{"channel 1 method 69(BStr(\"_kim_\"), BStr(\"\"))"}));
}

// Three outcomes: a collection, a failed call that gives an empty result and a box, and no
// control, which gives an empty result silently. KickMember tells from the empty result that it
// has nothing to ban with.
TEST_F(RoomMemberActionsTest, QueryItemsComeFromTheChatProtocolControl) {
    CItemsDispatch items = room().CreateQueryItems();
    ASSERT_FALSE(items.IsEmpty());
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kNewItems).size(), 1u);
    EXPECT_TRUE(Boxes().empty());

    Forget();
    fake.FailCall(Kind::Control, dispid::kNewItems, KO("없음"));
    EXPECT_TRUE(room().CreateQueryItems().IsEmpty());
    EXPECT_EQ(Boxes(), (std::vector<Box>{{KO("없음"), "CRoom::SendMessage"}}));

    Forget();
    // SetUp points this at the control again, so the null does not reach the next test.
    g_pChatPr = nullptr;
    EXPECT_TRUE(room().CreateQueryItems().IsEmpty());
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_TRUE(Boxes().empty());
}

}  // namespace
