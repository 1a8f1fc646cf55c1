// The room window: its children and layout, entering and leaving a channel, and what
// the protocol's reports about members do to the history and the member list.
#include <gtest/gtest.h>

#include "platform/automation/DispatchError.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Screen.h"
#include "resources/ResourceIds.h"
#include "resources/ResourceSet.h"
#include "tests/room/RoomFixture.h"

namespace {

namespace dispid = mschatpr::dispid;

using fake::Kind;
using roomtest::Box;
using roomtest::HistoryText;
using roomtest::MemberRows;
using ui::CRect;
using ui::step::Click;
using ui::step::Inspect;
using ui::step::Type;

// Each test starts with a room window that exists but holds no channel. Tests that enter several
// times in a loop must call ResetRoom between the rounds themselves.
class RoomWindowTest : public roomtest::RoomTest {};

TEST_F(RoomWindowTest, CreationMakesTheHistoryAndTheMemberList) {
    CRoom& r = room();
    EXPECT_EQ(r.m_edtHistory.GetParent(), &r);
    EXPECT_EQ(r.m_lstMember.GetParent(), &r);
    EXPECT_EQ(r.m_edtHistory.GetDlgCtrlID(), -1);
    EXPECT_EQ(r.m_lstMember.GetDlgCtrlID(), -1);
    // Masking before comparing demands all of these bits but lets the control carry others as
    // well.
    constexpr unsigned kHistory = 0x50200044;
    EXPECT_EQ(r.m_edtHistory.GetStyle() & kHistory, kHistory);
    EXPECT_EQ(r.m_lstMember.GetStyle() & 0x50000000u, 0x50000000u);
    // The member list's own styles, without the sorting of the list base.
    EXPECT_TRUE(r.m_lstMember.GetStyle() & ui::LVS_REPORT);
    // A sorting list would reorder the rows by text, while the room relies on arrival order with
    // the host moved to the top.
    EXPECT_FALSE(r.m_lstMember.GetStyle() & ui::LVS_SORTASCENDING);

    ASSERT_EQ(r.m_lstMember.GetColumnCount(), 2);
    EXPECT_EQ(r.m_lstMember.GetColumnHeading(0), KO("대화명"));
    EXPECT_EQ(r.m_lstMember.GetColumnHeading(1), KO("아이디"));
    // Two columns of 88 take 176 of the list's 180 pixels.
    EXPECT_EQ(r.m_lstMember.GetColumnWidth(0), 88);
    EXPECT_EQ(r.m_lstMember.GetColumnWidth(1), 88);

    // 9 points at 96 pixels per inch, the offscreen screen's: 12 pixels high.
    ASSERT_EQ(ui::GetScreenDeviceCaps(ui::LOGPIXELSY), 96);
    ASSERT_TRUE(r.m_font.HasFont());
    const ui::CFontSpec& f = r.m_font.GetFontSpec();
    // As in a Windows LOGFONT, the minus sign asks for character height instead of cell height: 9
    // * 96 / 72 = 12. The value holds only at 96 pixels per inch, which is why the resolution is
    // asserted first.
    EXPECT_EQ(f.height, -12);
    EXPECT_EQ(f.weight, 400);
    EXPECT_EQ(f.charSet, 1);
    EXPECT_EQ(f.outPrecision, 2);
    EXPECT_EQ(f.clipPrecision, 1);
    EXPECT_EQ(f.quality, 0);
    EXPECT_EQ(f.pitchAndFamily, 0);
    EXPECT_FALSE(f.italic || f.underline || f.strikeOut);
    EXPECT_EQ(f.face, KO("굴림"));
    // The history points at the room's own font object, so m_font has to stay alive while the
    // history uses it; ResetRoom therefore leaves it in place. The member list does not share it.
    EXPECT_EQ(r.m_edtHistory.GetFont(), &r.m_font);
    EXPECT_NE(r.m_lstMember.GetFont(), &r.m_font);

    // A free room.
    EXPECT_TRUE(r.m_channel.IsEmpty());
    EXPECT_FALSE(r.IsHost());
    EXPECT_EQ(r.m_nStage, 0);
    EXPECT_EQ(r.m_strColor, "");
    EXPECT_EQ(r.m_strRoomName, "");
    EXPECT_EQ(r.m_strRoomTopic, "");
}

TEST_F(RoomWindowTest, HistoryLeftMembersRightAndAStripBetween) {
    struct Case {
        int cx;
        int cy;
    };
    // Narrower than 185 pixels the history has no width left; the member list still
    // takes the right-most 180.
    for (const Case& c : std::vector<Case>{{600, 300}, {186, 80}, {185, 80}, {120, 50}, {0, 0}}) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        // The room sits at (5, 25), not at the origin, so children placed in the parent's
        // coordinates by mistake would fail the comparison.
        room().MoveWindow(5, 25, c.cx, c.cy, true);
        // Negative sizes count as zero. At 600 wide the history spans 0 to 415 and the list 420 to
        // 600, leaving a strip of 5. At 120 the history would be -65 wide and becomes 0, while the
        // list keeps its 180 pixels and runs from -60 to 120.
        auto clamp = [](int v) { return v < 0 ? 0 : v; };
        auto rect = [&](int x, int y, int w, int h) {
            return CRect(x, y, x + clamp(w), y + clamp(h));
        };
        EXPECT_EQ(confabtest::RectInParent(room().m_edtHistory), rect(0, 0, c.cx - 185, c.cy));
        EXPECT_EQ(confabtest::RectInParent(room().m_lstMember), rect(c.cx - 180, 0, 180, c.cy));
    }
}

// This one goes without the fixture because the creation of the room is itself under test, so it
// supplies its own application, modal runner and top window.
TEST(RoomWindowCreation, AChildThatCannotBeMadeFailsTheRoom) {
    ui::EnsureApplication();
    ui::CScriptedModalRunner runner;
    ui::CWnd top;
    ASSERT_TRUE(top.Create(ui::WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    // Without bitmap 401 the member list cannot be made.
    ui::CResources::Clear();
    CRoom room;
    const bool made = room.Create(ui::WS_CHILD, CRect(), &top, -1);
    // The resources are shared by the whole process, so they are registered again before the first
    // check: an ASSERT that returned early would otherwise leave later tests without them.
    resources::RegisterAll();
    EXPECT_FALSE(made);
    EXPECT_FALSE(room.HasWindow());
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].text, "Fail to create m_edtHistory");
    EXPECT_EQ(runner.MessageBoxes()[0].caption, "CRoom::OnCreate");
    EXPECT_EQ(runner.MessageBoxes()[0].owner, static_cast<ui::CWnd*>(&room));

    // A second room with the resources back shows that the failure came from the missing bitmap
    // alone. The box count staying at 1 means this creation reported nothing.
    CRoom second;
    ASSERT_TRUE(second.Create(ui::WS_CHILD, CRect(), &top, -1));
    EXPECT_EQ(runner.MessageBoxes().size(), 1u);
}

// Every piece of per-channel state is first moved away from its initial value, so that the checks
// after ResetRoom cannot pass merely because nothing was ever set.
TEST_F(RoomWindowTest, ResetRoomGivesTheChannelObjectBackAndKeepsTheColour) {
    const auto before = channel->RefCount();
    EnterWith({{KO("철수"), true}, {KO("나"), false}});
    EXPECT_EQ(channel->RefCount(), before + 1) << "the room holds one reference";
    room().OnMemberModes(KO("나"), mschatpr::member::kHost);
    room().m_strRoomTopic = KO("주제");
    room().m_strColor = "/red";
    room().m_edtHistory.AddMessage("x", "y");
    PressMember(1);
    // Without a clicked row to begin with, the later check for -1 would prove nothing.
    ASSERT_EQ(room().m_lstMember.m_nClickedRow, 1);

    room().ResetRoom();
    EXPECT_EQ(channel->RefCount(), before);
    EXPECT_TRUE(room().m_channel.IsEmpty());
    // With the channel object released, the control counts slot 0 as free again.
    EXPECT_EQ(ctrl->FindFreeSlot(), 0);
    EXPECT_EQ(room().m_edtHistory.GetText(), "");
    EXPECT_EQ(room().m_lstMember.GetItemCount(), 0);
    EXPECT_EQ(room().m_lstMember.m_nClickedRow, -1);
    EXPECT_FALSE(room().IsHost());
    EXPECT_EQ(room().m_strRoomTopic, "");
    EXPECT_EQ(room().m_strRoomName, "");
    EXPECT_EQ(room().m_nStage, 0);
    EXPECT_EQ(room().m_strColor, "/red");
    EXPECT_TRUE(room().m_font.HasFont());
    // ResetRoom only drops local state and sends nothing; asking the server to leave is the job of
    // LeaveRoom.
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

TEST_F(RoomWindowTest, CreateRoomRunsDialog130ThenTheCreateCall) {
    struct Case {
        const char* name;
        bool ok;
        bool privateRoom;
        // Code 0 is a real refusal with a message of its own, so success needs a value outside the
        // code range.
        int failWCode;  // -1: the call succeeds
        // Cancelling the dialog also returns true, so callers cannot take true to mean that a room
        // exists; m_channel tells the two apart.
        bool result;
        std::vector<Box> boxes;
        std::vector<std::string> calls;
        std::string typed = KO("우리 방");
    };
    // The wire name gets a "#" in front and an underscore for each blank, so "우리 방" travels as
    // "#우리_방". A typed "우리_방" gives the same call, which is why the room name has to be kept as
    // typed and not derived from the wire form.
    const std::string created =
        "channel 1 method 60(BStr(\"#우리_방\"), BStr(\"\"), I4(268435504), I4(6))";
    const std::vector<Case> cases = {
        {"cancelled", false, false, -1, true, {}, {}},
        {"public", true, false, -1, true, {}, {created}},
        {"private",
         true,
         true,
         -1,
         true,
         {},
         {"channel 1 method 60(BStr(\"#우리_방\"), BStr(\"ab1\"), I4(268435457), I4(6))"}},
        {"refused with code 0",
         true,
         false,
         0,
         false,
         {{KO("대화방명 '우리 방'은(는) 이미 존재합니다."), "CreateRoom"}},
         {created}},
        {"refused otherwise", true, false, 7, false, {{KO("서버 오류"), "CreateRoom"}}, {created}},
        // The wire form is the same; the room keeps the name as typed, underscore and all.
        {"a name with an underscore", true, false, -1, true, {}, {created}, KO("우리_방")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one room and one fake. The reset gives back the object attached by the
        // previous row, ClearScripts removes its failure, which would otherwise refuse the last
        // row's call too, and Forget empties the recorded calls and boxes.
        room().ResetRoom();
        fake.ClearScripts();
        Forget();
        if (c.failWCode >= 0) {
            fake.FailCall(Kind::Channel, dispid::kCreateChannel, KO("서버 오류"),
                          static_cast<std::uint16_t>(c.failWCode));
        }
        // The steps run in order, so the inspection sees the dialog before anything is typed: the
        // fields are empty and OK is disabled while there is no name. The capacity list starts at
        // 2 members, so item 2 means 4 and item 4 means 6.
        std::vector<ui::CDialogStep> steps = {
            Inspect([&](ui::CDialogDriver& d) {
                EXPECT_EQ(d.Dialog().GetOwner(), static_cast<ui::CWnd*>(&room()));
                EXPECT_EQ(d.Text(IDC_ROOM_NAME), "");
                EXPECT_EQ(d.Text(IDC_ROOM_TOPIC), "");
                EXPECT_EQ(d.Selection(IDC_ROOM_CAPACITY), 2);  // 4 members
                EXPECT_FALSE(d.IsEnabled(ui::IDOK));
                EXPECT_FALSE(d.IsReadOnly(IDC_ROOM_NAME));
            }),
            Type(IDC_ROOM_NAME, c.typed), Type(IDC_ROOM_TOPIC, KO("주제입니다")),
            ui::step::SelectItem(IDC_ROOM_CAPACITY, 4),  // 6 members
        };
        if (c.privateRoom) {
            steps.push_back(Click(IDC_ROOM_PRIVATE));
            steps.push_back(Type(IDC_ROOM_PASSWORD, "ab1"));
        }
        steps.push_back(Click(c.ok ? ui::IDOK : ui::IDCANCEL));
        // The script has to be queued before CreateRoom, which runs the dialog to its end before
        // it returns. The lambda's captured references are still valid then.
        runner.ExpectDialog(IDD_CREATE_ROOM, steps);

        EXPECT_EQ(room().CreateRoom(ChannelObject()), c.result);
        // The streamed front() is evaluated only if the expectation fails, so it is not called on
        // an empty list.
        EXPECT_TRUE(runner.Errors().empty()) << runner.Errors().front();
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(ChannelCalls(), c.calls);
        // The object is attached and the topic kept once the dialog ended with OK,
        // whatever the call did; host and name only after a successful call.
        EXPECT_EQ(room().m_channel.object().get(), c.ok ? channel.get() : nullptr);
        // An attached object occupies slot 0 even after a refused call, so the next free slot is 1
        // until the room is reset.
        EXPECT_EQ(ctrl->FindFreeSlot(), c.ok ? 1 : 0);
        EXPECT_EQ(room().m_strRoomTopic, c.ok ? KO("주제입니다") : "");
        EXPECT_EQ(room().IsHost(), c.ok && c.result);
        EXPECT_EQ(room().m_strRoomName, c.ok && c.result ? c.typed : "");
    }
}

// The create's own box shows a failure's description as every guarded call does: cut to
// 254 bytes, never inside a Hangul syllable.
TEST_F(RoomWindowTest, CreateRoomCutsALongDescriptionTo254Bytes) {
    const std::string syllable = KO("방");
    // A Hangul syllable takes two bytes in CP949. After 253 letters it would end at byte 255, so
    // it is dropped whole and 253 bytes remain; after 252 it ends exactly at 254 and stays, and
    // only the "y" is lost.
    const struct {
        const char* name;
        std::string description;
        std::string shown;
    } cases[] = {
        {"254 bytes", std::string(254, 'x'), std::string(254, 'x')},
        {"300 bytes", std::string(300, 'x'), std::string(254, 'x')},
        {"a syllable across the cut", std::string(253, 'x') + syllable + "y",
         std::string(253, 'x')},
        {"a syllable ending at the cut", std::string(252, 'x') + syllable + "y",
         std::string(252, 'x') + syllable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        room().ResetRoom();
        fake.ClearScripts();
        Forget();
        // Code 7 is used because code 0 would show the fixed text about an existing name instead
        // of this description.
        fake.FailCall(Kind::Channel, dispid::kCreateChannel, c.description, 7);
        runner.ExpectDialog(IDD_CREATE_ROOM, {Type(IDC_ROOM_NAME, "lobby"), Click(ui::IDOK)});
        EXPECT_FALSE(room().CreateRoom(ChannelObject()));
        EXPECT_EQ(Boxes(), (std::vector<Box>{{c.shown, "CreateRoom"}}));
    }
}

// A call the runtime cannot make (here on an empty object) is no answer of the server's:
// the room shows what went wrong, never that the name exists.
TEST_F(RoomWindowTest, CreateRoomOnAnEmptyObjectIsNoNameThatExists) {
    runner.ExpectDialog(IDD_CREATE_ROOM, {Type(IDC_ROOM_NAME, "lobby"), Click(ui::IDOK)});
    EXPECT_FALSE(room().CreateRoom(automation::Ref<automation::Dispatch>()));
    const std::vector<Box> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].second, "CreateRoom");
    // The exact wording is left open; it must only be present and must not claim that the name is
    // taken.
    EXPECT_EQ(boxes[0].first.find(KO("이미 존재합니다")), std::string::npos) << boxes[0].first;
    EXPECT_FALSE(boxes[0].first.empty());
}

// JoinRoom passes the channel name on unchanged and derives the display name from it by dropping
// the "#" and turning underscores into blanks: "#big_room" becomes "big room". An empty keyword
// still goes out as an empty string.
TEST_F(RoomWindowTest, JoinRoomTakesTheNameFromTheWireForm) {
    struct Case {
        const char* name;
        bool fail;
        const char* channelName;
        const char* keyword;
        bool result;
        const char* roomName;
        std::vector<Box> boxes;
    };
    const std::vector<Case> cases = {
        {"public", false, "#big_room", "", true, "big room", {}},
        {"with its keyword", false, "#secret", "pw", true, "secret", {}},
        {"refused", true, "#full", "", false, "", {{KO("방이 꽉 찼습니다"), "JoinRoom"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room().ResetRoom();
        fake.ClearScripts();
        Forget();
        if (c.fail) {
            fake.FailCall(Kind::Channel, dispid::kJoinChannel, KO("방이 꽉 찼습니다"));
        }
        EXPECT_EQ(room().JoinRoom(ChannelObject(), c.channelName, c.keyword), c.result);
        EXPECT_EQ(ChannelCalls(), (std::vector<std::string>{"channel 1 method 61(BStr(\"" +
                                                            std::string(c.channelName) +
                                                            "\"), BStr(\"" + c.keyword + "\"))"}));
        EXPECT_EQ(Boxes(), c.boxes);
        // The caller discards a refused object and resets the room.
        EXPECT_EQ(room().m_channel.object().get(), channel.get());
        // The name is set only after a successful call, so the refused row expects it empty
        // although the object is already attached.
        EXPECT_EQ(room().m_strRoomName, c.roomName);
        EXPECT_FALSE(room().IsHost()) << "joining gives no host rights";
    }
}

// LeaveRoom reads the channel's state first and asks to leave only if it is open. A free slot
// makes no call at all, a closed channel costs just the read, and both return false without a box.
// A failure of either call gives false and a box.
TEST_F(RoomWindowTest, LeaveRoomAsksOnlyAnOpenChannelToLeave) {
    const std::string kRead = "channel 1 get 11()";
    const std::string kLeave = "channel 1 method 62()";
    struct Case {
        const char* name;
        bool entered;
        int state;
        // The ids match the calls above: 11 breaks the state read, so the leave is never
        // attempted, and 62 breaks the leave itself.
        int failing;  // dispid that fails, 0 none
        bool result;
        std::vector<std::string> calls;
        std::vector<Box> boxes;
    };
    const std::vector<Case> cases = {
        {"free slot", false, 2, 0, false, {}, {}},
        {"closed channel", true, 0, 0, false, {kRead}, {}},
        {"open channel", true, 2, 0, true, {kRead, kLeave}, {}},
        {"state unreadable", true, 2, 11, false, {kRead}, {{"gone", "LeaveRoom"}}},
        {"leave refused", true, 2, 62, false, {kRead, kLeave}, {{"gone", "LeaveRoom"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        room().ResetRoom();
        fake.ClearScripts();
        if (c.entered) {
            Enter("#room");
            room().OnMemberAdded("kim", false);
        }
        channel->state = c.state;
        if (c.failing != 0) {
            fake.FailCall(Kind::Channel, c.failing, "gone");
        }
        // Forgetting comes after entering, so only the calls of LeaveRoom itself are compared.
        Forget();
        EXPECT_EQ(room().LeaveRoom(), c.result);
        EXPECT_EQ(ChannelCalls(), c.calls);
        EXPECT_EQ(Boxes(), c.boxes);
        // Nothing is reset here: that waits for the protocol's report.
        EXPECT_EQ(room().m_channel.IsEmpty(), !c.entered);
        // "kim" stays listed even after a successful leave, because the rows go only when the room
        // is reset.
        EXPECT_EQ(room().m_lstMember.GetItemCount(), c.entered ? 1 : 0);
    }
}

// Unlike sending, creating, joining and leaving, these two show no box on failure: DispatchError
// reaches the caller, who has to catch it. GetChannelName returns the wire form, "#" and
// underscores included, not the display name in m_strRoomName.
TEST_F(RoomWindowTest, ChannelNameAndUserIdRequestLetFailuresThrough) {
    Enter("#room");
    channel->channelName = KO("#우리_방");
    EXPECT_EQ(room().GetChannelName(), KO("#우리_방"));
    room().RequestUserId(KO("_철수_"));
    EXPECT_EQ(ChannelCalls(), (std::vector<std::string>{
                                  "channel 1 get 12()",
                                  "channel 1 method 66(BStr(\"UserName\"), BStr(\"_철수_\"))"}));

    // The failures are scripted after the successful half because both halves make the same two
    // calls.
    fake.FailCall(Kind::Channel, dispid::kChannelName, "no name");
    fake.FailCall(Kind::Channel, dispid::kQueryMemberProperty, "no id");
    EXPECT_THROW(room().GetChannelName(), automation::DispatchError);
    EXPECT_THROW(room().RequestUserId("_kim_"), automation::DispatchError);
    EXPECT_TRUE(Boxes().empty());
}

// m_nStage decides what is shown: at 0 members are listed without a line, at 1 joins are
// announced, and at 2 topic changes appear as well. The test sets the stages by hand and then
// checks the whole history at once, so a report that should stay silent would show up as an extra
// line.
TEST_F(RoomWindowTest, MemberReportsReachTheHistoryAndTheList) {
    Enter();
    CRoom& r = room();
    // Members of the first listing come in silently; an empty nickname adds nothing.
    r.OnMemberAdded(KO("철수"), mschatpr::member::kHost);
    r.OnMemberAdded("", 0);
    r.OnMemberAdded("kim", 0);
    EXPECT_EQ(HistoryText(r.m_edtHistory), "");
    EXPECT_EQ(MemberRows(r.m_lstMember), (std::vector<std::string>{"철수", "kim"}));
    EXPECT_EQ(r.m_lstMember.GetRowImage(0), CMemberListCtrl::kHostImage);
    EXPECT_EQ(r.m_lstMember.GetRowImage(1), CMemberListCtrl::kMemberImage);

    r.m_nStage = 1;
    r.OnMemberAdded("lee", 0);
    r.OnMemberUserId("LEE", "~lee01");  // rows are found with Latin letters in any case
    r.OnTopicChanged(KO("안 보임"));    // stage 1: topic changes are not shown yet
    r.m_nStage = 2;
    r.OnTopicChanged(KO("새 주제"));
    // The new nickname comes first and the old one second. If either is empty, as in the next two
    // calls, nothing is renamed and no line is written.
    r.OnNicknameChanged("park", "kim");
    r.OnNicknameChanged("", "lee");
    r.OnNicknameChanged("x", "");
    // An empty reason selects the shorter sentence; otherwise the reason is quoted in the line.
    r.OnMemberKicked("park", "");
    r.OnMemberKicked("park", KO("도배"));
    r.OnMemberRemoved("park");
    // Kind 0 is shown as an ordinary line and 32 as a whisper with an arrow; kind 5 is ignored.
    r.OnRoomMessage(0, KO("철수"), KO("안녕"));
    r.OnRoomMessage(32, KO("철수"), KO("비밀"));
    r.OnRoomMessage(5, KO("철수"), KO("안 보임"));

    EXPECT_EQ(HistoryText(r.m_edtHistory),
              "'lee'님이 들어오셨습니다.\n"
              "대화방 주제가 '새 주제'로 변경되었습니다.\n"
              "'kim'님이 'park'(으)로 대화명을 변경했습니다.\n"
              "'park'님은 추방당했습니다.\n"
              "'park'님은 '도배'와 같은 사유로 추방당했습니다.\n"
              "'park'님이 나가셨습니다.\n"
              "철수\t:  안녕\n"
              "철수\t-> 비밀\n");
    EXPECT_EQ(MemberRows(r.m_lstMember), (std::vector<std::string>{"철수", "lee"}));
    EXPECT_EQ(r.m_lstMember.GetItemText(1, 1), "~lee01");
    // Handling these reports calls nothing on the channel, so a report cannot set off another
    // request.
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

TEST_F(RoomWindowTest, MemberModesMoveHostRightsOnlyForTheLocalUser) {
    const char* const kNewHost = "님이 새로운 방장이 되었습니다.";
    struct Case {
        bool me;
        bool hostBefore;
        std::int32_t modes;
        bool hostAfter;
    };
    // For the local user 0x100 grants host rights, with or without 0x200; 0x200 alone takes them
    // away, and 0 leaves them as they were. So a host receiving 0x200 loses the rights but keeps
    // them on 0. For anyone else the local flag never changes, whatever the bits.
    const std::vector<Case> cases = {
        {true, false, 0x300, true}, {true, true, 0x300, true},  {true, false, 0x200, false},
        {true, true, 0x200, false}, {true, false, 0x100, true}, {true, true, 0x100, true},
        {true, false, 0, false},    {true, true, 0, true},      {false, false, 0x300, false},
        {false, true, 0x300, true}, {false, true, 0x200, true}, {false, false, 0x100, false},
        {false, true, 0, true},
    };
    for (const Case& c : cases) {
        const std::string who = c.me ? KO("나") : "kim";
        SCOPED_TRACE((c.me ? "me" : "kim") + std::string(c.hostBefore ? " host " : " member ") +
                     std::to_string(c.modes));
        room().ResetRoom();
        // The member in question enters second, so a move to row 0 is visible when the host bit
        // arrives.
        EnterWith({{"lee", false}, {who, false}});
        // The flag is set directly, without going through a report, so the list still shows an
        // ordinary member at the start of each row.
        room().m_bHost = c.hostBefore;

        room().OnMemberModes(who, c.modes);
        EXPECT_EQ(room().IsHost(), c.hostAfter);
        const bool hostBit = (c.modes & 0x100) != 0;
        // The announcement follows the host bit alone, so it appears for other members too and
        // also when the local user was host already.
        EXPECT_EQ(HistoryText(room().m_edtHistory).find(kNewHost) != std::string::npos, hostBit);
        // The host icon follows the host bit, and the host moves to the top.
        const int row = room().m_lstMember.FindMember(who);
        EXPECT_EQ(row, hostBit ? 0 : 1);
        EXPECT_EQ(room().m_lstMember.GetRowImage(row),
                  hostBit ? CMemberListCtrl::kHostImage : CMemberListCtrl::kMemberImage);
    }
    // An empty nickname changes nothing.
    room().m_bHost = false;
    // The flag is cleared first because the last row leaves it set; the host bit with no nickname
    // must then not turn it on.
    room().OnMemberModes("", 0x100);
    EXPECT_FALSE(room().IsHost());
}

}  // namespace
