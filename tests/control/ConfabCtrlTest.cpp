/*
 * Tests the control from the outside: its defaults, child windows, layout, automation surface,
 * event routing, saved state and teardown. Most tests start from a control that the fixture has
 * constructed but not given a window, so those that look at children, layout or delivered events
 * call CreateControl first. Calls go in through Invoke, OnControlEvent or simulated input, and
 * results are read from the control's fields, the host's event log, the fake component's call
 * record and the scripted runner's message boxes. Events fired by the fake are queued, so a test
 * calls Deliver before it looks at their effect.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConfabFixture.h"
#include "control/ConfabCtrl.h"
#include "control/ServerSetting.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UserInput.h"
#include "resources/ConfabIds.h"
#include "resources/ResourceIds.h"

namespace {

namespace event = mschatpr::event;

using automation::DispatchError;
using automation::InvokeKind;
using automation::ParamKind;
using automation::Ref;
using automation::Variant;
using confabtest::RectInParent;
using ui::CRect;

// A control whose creation of one child window can be refused, and that records the
// order in which it asks for them. The room windows share one id: `pass` of them are
// made before the refusal.
class CRefusingCtrl : public CConfabCtrl {
public:
    // The child id to refuse. Zero matches none of the ids the control passes to CreateChild, so
    // the default lets creation run through.
    int refuse = 0;
    // How many requests for the refused id succeed first. It has to be set before Create, because
    // CreateChild counts it down.
    int pass = 0;
    // Ids in request order, with the refused one included as the last entry when creation stops
    // there.
    std::vector<int> asked;

protected:
    bool CreateChild(ui::CWnd& child, unsigned style, int id) override {
        // Recorded before the refusal is decided, so the list shows that the control got as far as
        // the failing child and asked for nothing after it.
        asked.push_back(id);
        // The && short-circuits, so pass drops only on a matching id. With refuse -1 and pass 2,
        // the first room sees 2, the second sees 1 and the third sees 0 and is refused. Afterwards
        // pass is -1, so one refusal is made per control.
        if (id == refuse && pass-- == 0) {
            return false;
        }
        return CConfabCtrl::CreateChild(child, style, id);
    }
};

class ConfabCtrlTest : public confabtest::ConfabTest {};

// Runs without CreateControl, so these values come from the constructor and not from window
// creation.
TEST_F(ConfabCtrlTest, ConstructionGivesTheDefaults) {
    EXPECT_EQ(ctrl->m_strUserName, "");
    EXPECT_FALSE(ctrl->m_wndChatPr.HasWindow());
    EXPECT_TRUE(ctrl->m_dispChannels.IsEmpty());
    EXPECT_FALSE(ctrl->m_font.HasFont());
    EXPECT_FALSE(ctrl->m_tabChat.HasWindow());
    EXPECT_FALSE(ctrl->m_lstChannel.HasWindow());
    EXPECT_FALSE(ctrl->m_lstChannelMember.HasWindow());
    EXPECT_FALSE(ctrl->m_lstUser.HasWindow());
    for (const CRoom& room : ctrl->m_room) {
        EXPECT_FALSE(room.HasWindow());
        EXPECT_TRUE(room.m_channel.IsEmpty());
    }
    // With no room taken, the search for a slot yields the first index.
    EXPECT_EQ(ctrl->FindFreeSlot(), 0);
    EXPECT_EQ(ctrl->m_strServer, DefaultChatServer());
    EXPECT_FALSE(ctrl->m_strServer.empty());
    EXPECT_EQ(ctrl->m_strWireNickname, "TestMan");
    EXPECT_EQ(ctrl->m_strChannelKey, "");
    EXPECT_EQ(ctrl->m_strUserKey, "");
    // The two filters start differently: -1 for rooms and 0 for users. The current tab also starts
    // at -1, which is not a valid tab index.
    EXPECT_EQ(ctrl->m_nChannelFilter, -1);
    EXPECT_EQ(ctrl->m_nUserFilter, 0);
    EXPECT_EQ(ctrl->m_nCurTab, -1);
    EXPECT_FALSE(ctrl->m_bInvitePending);
    EXPECT_FALSE(ctrl->IsModified());
    EXPECT_EQ(ctrl->GetDispatchIid(), confab::kDispatchIid);
    EXPECT_EQ(ctrl->GetEventsIid(), confab::kEventsIid);
}

TEST_F(ConfabCtrlTest, WindowCreationMakesEveryChild) {
    ASSERT_TRUE(CreateControl());
    EXPECT_TRUE(runner.MessageBoxes().empty());

    // Pairs a child's id with the member that should own that window and with its visibility
    // straight after creation.
    struct Child {
        int id;
        ui::CWnd* wnd;
        bool visible;
    };
    // The strip and the two lists of the room view start visible. The user list shares their area
    // and starts hidden, as does the protocol control.
    const std::vector<Child> children = {
        {IDC_MSCHATPR, &ctrl->m_wndChatPr, false},
        {IDC_TAB_CHAT, &ctrl->m_tabChat, true},
        {IDC_LSC_CHANNELS, &ctrl->m_lstChannel, true},
        {IDC_LSC_CHANNEL_MEMBERS, &ctrl->m_lstChannelMember, true},
        {IDC_LSC_USERS, &ctrl->m_lstUser, false},
    };
    for (const Child& c : children) {
        SCOPED_TRACE(c.id);
        // Fatal on failure, because the parent and style checks below mean nothing for a child
        // without a window.
        ASSERT_TRUE(c.wnd->HasWindow());
        // Looking the child up by id must return the member itself, which ties the id to the right
        // object and not merely to some window of the same kind.
        EXPECT_EQ(ctrl->GetDlgItem(c.id), c.wnd);
        EXPECT_EQ(c.wnd->GetParent(), ctrl.get());
        EXPECT_EQ((c.wnd->GetStyle() & ui::WS_VISIBLE) != 0, c.visible);
        EXPECT_TRUE(c.wnd->GetStyle() & ui::WS_CHILD);
    }
    // The three room windows: hidden children without an id, each with its history and
    // member list.
    for (CRoom& room : ctrl->m_room) {
        ASSERT_TRUE(room.HasWindow());
        EXPECT_EQ(room.GetParent(), ctrl.get());
        // The rooms have no id of their own, so they are reached through m_room rather than
        // through GetDlgItem.
        EXPECT_EQ(room.GetDlgCtrlID(), -1);
        EXPECT_TRUE(room.GetStyle() & ui::WS_CHILD);
        EXPECT_FALSE(room.GetStyle() & ui::WS_VISIBLE);
        EXPECT_TRUE(room.m_edtHistory.HasWindow());
        EXPECT_TRUE(room.m_lstMember.HasWindow());
    }
    // The cast makes both sides pointers to the same base type, so this compares object identity:
    // the host window wraps the fake's own control.
    EXPECT_EQ(ctrl->m_wndChatPr.GetControlObject(),
              static_cast<automation::Object*>(fake.control()));
    // Without this connection the component's events would not reach the control's sink map.
    EXPECT_TRUE(ctrl->m_wndChatPr.IsEventSinkConnected());

    ASSERT_EQ(ctrl->m_tabChat.GetItemCount(), 2);
    EXPECT_EQ(ctrl->m_tabChat.GetItemText(0), KO("대화방 목록"));
    EXPECT_EQ(ctrl->m_tabChat.GetItemText(1), KO("사용자 목록"));
    // Both fixed tabs carry -1 as their data, so the value cannot tell the two apart; their
    // position does.
    EXPECT_EQ(ctrl->m_tabChat.GetTabData(0), -1);
    EXPECT_EQ(ctrl->m_tabChat.GetTabData(1), -1);

    EXPECT_EQ(ctrl->m_lstChannel.GetColumnCount(), 4);
    EXPECT_EQ(ctrl->m_lstUser.GetColumnCount(), 3);
    ASSERT_EQ(ctrl->m_lstChannelMember.GetColumnCount(), 2);
    EXPECT_EQ(ctrl->m_lstChannelMember.GetColumnHeading(0), KO("대화명"));
    EXPECT_EQ(ctrl->m_lstChannelMember.GetColumnHeading(1), KO("아이디"));
    EXPECT_EQ(ctrl->m_lstChannelMember.GetColumnWidth(0), 73);
    EXPECT_EQ(ctrl->m_lstChannelMember.GetColumnWidth(1), 73);
    EXPECT_TRUE(ctrl->m_lstChannelMember.GetStyle() & ui::LVS_SORTASCENDING);

    // Disabled until a login completes; nothing asked of the component yet.
    EXPECT_FALSE(ctrl->IsWindowEnabled());
    EXPECT_TRUE(ctrl->m_dispChannels.IsEmpty());
    EXPECT_EQ(g_pChatPr, nullptr);
    // Creating the window must not call the component at all. The transcript is printed on failure
    // to show which call slipped in.
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

TEST_F(ConfabCtrlTest, TabStripAloneGetsTheNinePointFont) {
    ASSERT_TRUE(CreateControl());
    const int dpi = ui::GetScreenDeviceCaps(ui::LOGPIXELSY);
    ASSERT_TRUE(ctrl->m_font.HasFont());
    const ui::CFontSpec& fontSpec = ctrl->m_font.GetFontSpec();
    // Nine points at 72 points to the inch, negated as font heights given by character size are.
    // At 96 dpi this is -864 / 72 = -12. Integer division truncates toward zero, so 100 dpi gives
    // -900 / 72 = -12 as well.
    EXPECT_EQ(fontSpec.height, -(9 * dpi) / 72);
    if (dpi == 96) {
        EXPECT_EQ(fontSpec.height, -12);
    }
    EXPECT_EQ(fontSpec.width, 0);
    EXPECT_EQ(fontSpec.escapement, 0);
    EXPECT_EQ(fontSpec.orientation, 0);
    EXPECT_EQ(fontSpec.weight, 400);
    EXPECT_FALSE(fontSpec.italic);
    EXPECT_FALSE(fontSpec.underline);
    EXPECT_FALSE(fontSpec.strikeOut);
    EXPECT_EQ(fontSpec.charSet, 1);
    EXPECT_EQ(fontSpec.outPrecision, 2);
    EXPECT_EQ(fontSpec.clipPrecision, 1);
    EXPECT_EQ(fontSpec.quality, 0);
    EXPECT_EQ(fontSpec.pitchAndFamily, 0);
    EXPECT_EQ(fontSpec.face, KO("굴림"));
    // Compared by address: the strip must use the control's own font object, which therefore has
    // to live as long as the strip uses it.
    EXPECT_EQ(ctrl->m_tabChat.GetFont(), &ctrl->m_font);
    // The list views must not pick up the strip's font.
    for (ui::CWnd* other :
         std::vector<ui::CWnd*>{&ctrl->m_lstChannel, &ctrl->m_lstChannelMember, &ctrl->m_lstUser}) {
        EXPECT_NE(other->GetFont(), &ctrl->m_font);
    }
}

// The tab strip spans the control: a press in a view reaches the view only when the
// view lies above the strip.
TEST_F(ConfabCtrlTest, RoomListViewsAreShownAboveTheTabStrip) {
    ASSERT_TRUE(CreateControl());
    for (CChatListCtrl* list :
         {static_cast<CChatListCtrl*>(&ctrl->m_lstChannel), &ctrl->m_lstChannelMember}) {
        SCOPED_TRACE(list->GetDlgCtrlID());
        list->AddRow("row");
        // Given in the list's client coordinates, and available only once a row exists.
        CRect row = list->GetItemRect(0);
        ASSERT_FALSE(row.IsRectEmpty());
        ui::CPoint p{row.left + 5, (row.top + row.bottom) / 2};
        // Goes through screen coordinates to turn the point from the list's client area into the
        // control's, since the click below is aimed at the control.
        list->ClientToScreen(p);
        ctrl->ScreenToClient(p);
        // Clicking on the parent lets the stacking order decide which child gets the press. Aimed
        // at the list directly, the click would pass even with the strip lying on top.
        ui::CUserInput::Click(*ctrl, p);
        EXPECT_EQ(list->m_nClickedRow, 0);
    }
}

// Worked out for 640x480: the room list is 475 wide and spans 5 to 480, the member list spans 485
// to 635, and both are 450 high from y 25. That leaves 5 pixels between the lists and at the right
// and bottom edges.
TEST_F(ConfabCtrlTest, LayoutFollowsTheClientSize) {
    ASSERT_TRUE(CreateControl());
    struct Case {
        int cx;
        int cy;
    };
    // At 165 pixels and below the room list has no width left; negative sizes are
    // shown as zero.
    for (const Case& c :
         std::vector<Case>{{640, 480}, {800, 300}, {166, 100}, {165, 100}, {120, 40}, {8, 20}}) {
        SCOPED_TRACE(std::to_string(c.cx) + "x" + std::to_string(c.cy));
        confabtest::SetClientSize(*ctrl, c.cx, c.cy);
        // Only extents are clamped, not positions. At 120 wide the room list's width of -45
        // becomes 0, while the member list still starts at x -35 and keeps its 150 pixels. At 8x20
        // the user list's -2 by -10 becomes 0 by 0.
        auto clamp = [](int v) { return v < 0 ? 0 : v; };
        auto rect = [&](int x, int y, int w, int h) {
            return CRect(x, y, x + clamp(w), y + clamp(h));
        };
        EXPECT_EQ(RectInParent(ctrl->m_tabChat), rect(0, 0, c.cx, c.cy));
        EXPECT_EQ(RectInParent(ctrl->m_lstChannel), rect(5, 25, c.cx - 165, c.cy - 30));
        EXPECT_EQ(RectInParent(ctrl->m_lstChannelMember), rect(c.cx - 155, 25, 150, c.cy - 30));
        EXPECT_EQ(RectInParent(ctrl->m_lstUser), rect(5, 25, c.cx - 10, c.cy - 30));
        // Rooms take the same rectangle as the user list, so which of them is seen depends on
        // visibility and not on placement.
        for (const CRoom& room : ctrl->m_room) {
            EXPECT_EQ(RectInParent(room), rect(5, 25, c.cx - 10, c.cy - 30));
        }
        // The chat protocol control is never placed.
        EXPECT_EQ(RectInParent(ctrl->m_wndChatPr).Width(), 0);
    }
}

TEST_F(ConfabCtrlTest, RoomListColumnsFollowTheLayout) {
    ASSERT_TRUE(CreateControl());
    // The room list's client area is its window less its edge.
    CRect outer = RectInParent(ctrl->m_lstChannel);
    CRect client;
    ctrl->m_lstChannel.GetClientRect(client);
    // Measured rather than assumed, so the column widths below hold for whatever border the
    // platform draws.
    const int edge = outer.Width() - client.Width();
    // The layout takes 165 off the client width, so the list's window becomes 420 + edge wide and
    // its client area exactly 420. The three columns checked use 120 + 180 + 60 = 360 of that.
    confabtest::SetClientSize(*ctrl, 165 + 420 + edge, 300);
    EXPECT_EQ(ctrl->m_lstChannel.GetColumnWidth(0), 120);
    EXPECT_EQ(ctrl->m_lstChannel.GetColumnWidth(1), 180);
    EXPECT_EQ(ctrl->m_lstChannel.GetColumnWidth(2), 60);
    // The user list loses only 10 pixels to margins, so this gives it a client width of 500, with
    // the edge taken to be the same as the room list's.
    confabtest::SetClientSize(*ctrl, 10 + 500 + edge, 300);
    EXPECT_EQ(ctrl->m_lstUser.GetColumnWidth(0), 150);
    EXPECT_EQ(ctrl->m_lstUser.GetColumnWidth(2), 200);
}

// A plain TEST, because each case needs a fresh control of the refusing kind with its own fake and
// runner. It therefore does the application and resource set-up itself.
TEST(ConfabCtrlCreation, EveryChildThatCannotBeMadeFailsTheCreation) {
    // One refusal and its expected outcome. A null message marks the case in which creation
    // succeeds.
    struct Case {
        int refuse;
        int pass;
        const char* message;
        const char* caption;
        std::vector<int> asked;  // the children asked for, in order, up to the refusal
    };
    const char* const kCaption = "CConfab::OnCreate";
    const char* const kRoomCaption = "CConfabCtrl::OnCreate";
    // The cases follow the creation order, so each list of asked ids extends the one before.
    // Refusing the third room and refusing nothing leave the same seven ids; the result and the
    // message box tell them apart.
    const std::vector<Case> cases = {
        {IDC_MSCHATPR, 0, "Failed to create mschatpr ocx", kCaption, {}},
        {IDC_TAB_CHAT, 0, "Failed to create tab control", kCaption, {IDC_TAB_CHAT}},
        {IDC_LSC_CHANNELS,
         0,
         "Failed to create channel list control",
         kCaption,
         {IDC_TAB_CHAT, IDC_LSC_CHANNELS}},
        {IDC_LSC_CHANNEL_MEMBERS,
         0,
         "Failed to create member list control",
         kCaption,
         {IDC_TAB_CHAT, IDC_LSC_CHANNELS, IDC_LSC_CHANNEL_MEMBERS}},
        {IDC_LSC_USERS,
         0,
         "Failed to create users list control",
         kCaption,
         {IDC_TAB_CHAT, IDC_LSC_CHANNELS, IDC_LSC_CHANNEL_MEMBERS, IDC_LSC_USERS}},
        {-1,
         0,
         "Fail to create room",
         kRoomCaption,
         {IDC_TAB_CHAT, IDC_LSC_CHANNELS, IDC_LSC_CHANNEL_MEMBERS, IDC_LSC_USERS, -1}},
        {-1,
         2,
         "Fail to create room",
         kRoomCaption,
         {IDC_TAB_CHAT, IDC_LSC_CHANNELS, IDC_LSC_CHANNEL_MEMBERS, IDC_LSC_USERS, -1, -1, -1}},
        {0,
         0,
         nullptr,
         nullptr,
         {IDC_TAB_CHAT, IDC_LSC_CHANNELS, IDC_LSC_CHANNEL_MEMBERS, IDC_LSC_USERS, -1, -1, -1}},
    };
    ui::EnsureApplication();
    resources::RegisterAll();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.refuse) + " after " + std::to_string(c.pass));
        // Built anew for each case so that a scripted failure or a recorded message box does not
        // carry over. Locals are destroyed in reverse order, so the control goes before the runner
        // and the fake it uses.
        fake::FakeChatPr fake;
        ui::CScriptedModalRunner runner;
        auto ctrl = automation::MakeRef<CRefusingCtrl>();
        // The protocol control is not requested through CreateChild, so its failure is set on the
        // fake. It comes before the other children, which is why that case expects an empty list.
        if (c.refuse == IDC_MSCHATPR) {
            fake.FailCreation();
        } else {
            ctrl->refuse = c.refuse;
            ctrl->pass = c.pass;
        }
        const bool made = ctrl->Create(ui::WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0);
        EXPECT_EQ(ctrl->asked, c.asked);
        if (c.message == nullptr) {
            EXPECT_TRUE(made);
            EXPECT_TRUE(runner.MessageBoxes().empty());
            continue;
        }
        EXPECT_FALSE(made);
        EXPECT_FALSE(ctrl->HasWindow());
        // Exactly one box: the failure is reported once and not again while creation unwinds.
        // Fatal, since the lines below index the first entry.
        ASSERT_EQ(runner.MessageBoxes().size(), 1u);
        EXPECT_EQ(runner.MessageBoxes()[0].text, c.message);
        EXPECT_EQ(runner.MessageBoxes()[0].caption, c.caption);
        // Compares addresses, which works although the control's window is already gone.
        EXPECT_EQ(runner.MessageBoxes()[0].owner, static_cast<ui::CWnd*>(ctrl.get()));
        // The children already made went with the control's window.
        EXPECT_FALSE(ctrl->m_tabChat.HasWindow());
        EXPECT_FALSE(ctrl->m_wndChatPr.HasWindow());
    }
}

TEST_F(ConfabCtrlTest, UserNameIsReadAndWrittenAndMarksTheControlModified) {
    std::vector<Variant> none;
    // The name can be read and set before the control has a window.
    EXPECT_EQ(ctrl->Invoke(1, InvokeKind::PropertyGet, none), Variant::Text(""));
    EXPECT_FALSE(ctrl->IsModified());
    std::vector<Variant> value{Variant::Text(KO("아이디7"))};
    ctrl->Invoke(1, InvokeKind::PropertyPut, value);
    EXPECT_TRUE(ctrl->IsModified());
    EXPECT_EQ(ctrl->m_strUserName, KO("아이디7"));
    EXPECT_EQ(ctrl->Invoke(1, InvokeKind::PropertyGet, none), Variant::Text(KO("아이디7")));
    // Nothing else happens, and it is not part of the saved state.
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_TRUE(host->log.empty());
    const std::string saved = ctrl->SaveState();
    // Saving clears the modified mark that the put above had set.
    EXPECT_FALSE(ctrl->IsModified());
    EXPECT_EQ(saved.find("UserName"), std::string::npos);
    EXPECT_EQ(saved.find(KO("아이디7")), std::string::npos);
}

TEST_F(ConfabCtrlTest, EveryMethodAnswersByItsDispid) {
    ASSERT_TRUE(CreateControl());
    struct Case {
        automation::DispId id;
        std::vector<Variant> args;
    };
    const Variant text = Variant::Text("x");
    const std::vector<Case> cases = {
        {2, {}},           {3, {}},  {4, {}},  {5, {}},      {6, {text, text}},
        {7, {text, text}}, {8, {}},  {9, {}},  {10, {text}}, {11, {text}},
        {12, {}},          {13, {}}, {14, {}},
    };
    // Copied per case, so each call gets an argument list of its own and the table stays as
    // written.
    for (Case c : cases) {
        // Checks that the id and argument count are accepted while nobody is logged in. What the
        // methods do is not examined here.
        EXPECT_NO_THROW(ctrl->Invoke(c.id, InvokeKind::Method, c.args)) << c.id;
    }
    std::vector<Variant> one{text};
    // Four ways for a call to miss the map: an argument too many, arguments missing, an id past
    // the last row, and a method asked for as a property.
    EXPECT_THROW(ctrl->Invoke(2, InvokeKind::Method, one), DispatchError);
    std::vector<Variant> none;
    EXPECT_THROW(ctrl->Invoke(6, InvokeKind::Method, none), DispatchError);
    EXPECT_THROW(ctrl->Invoke(15, InvokeKind::Method, none), DispatchError);
    EXPECT_THROW(ctrl->Invoke(2, InvokeKind::PropertyGet, none), DispatchError);

    std::vector<std::string> names;
    for (const auto& row : CConfabCtrl::kDispatchMap.rows()) {
        names.push_back(std::to_string(row.id) + " " + row.name);
    }
    // Compares id, name and row order together, so renumbering or reordering a method shows up
    // here. Callers bound to the ids would break on such a change.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "1 UserName", "2 Login", "3 JoinChannel", "4 LeaveChannel",
                         "5 ChangeNickname", "6 ListChannels", "7 ListUsers", "8 CreateChannel",
                         "9 ChangeChannelProps", "10 SendMessage", "11 SendWhisper",
                         "12 SendInvitation", "13 KickMember", "14 SendPrivateMessage"}));
}

TEST_F(ConfabCtrlTest, HostReceivesTheControlsTwoEvents) {
    ASSERT_TRUE(CreateControl());
    ctrl->FireOnTabSelChanged(3);
    ctrl->FireOnConnectionState(5);
    // Firing by id has to match the named helper. The argument is spelled as a 32-bit integer to
    // fit the Long parameter declared in the event map.
    ctrl->FireEvent(CConfabCtrl::eventidOnTabSelChanged, std::int32_t{0});
    // The host logs an event as its id, a colon and the argument, so tab selection 3 reads 1:3 and
    // connection state 5 reads 2:5.
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:3", "2:5", "1:0"}));
    // Unlike an incoming event without a row, which is dropped, firing an id that the control does
    // not declare throws.
    EXPECT_THROW(ctrl->FireEvent(3, std::int32_t{1}), DispatchError);

    ASSERT_EQ(CConfabCtrl::kEventMap.rows().size(), 2u);
    const automation::EventEntry* tab = CConfabCtrl::kEventMap.Find(1);
    const automation::EventEntry* state = CConfabCtrl::kEventMap.Find(2);
    ASSERT_TRUE(tab && state);
    EXPECT_STREQ(tab->name, "OnTabSelChanged");
    EXPECT_STREQ(tab->params.at(0).name, "nSel");
    EXPECT_EQ(tab->params.at(0).kind, ParamKind::Long);
    EXPECT_STREQ(state->name, "OnConnectionState");
    EXPECT_STREQ(state->params.at(0).name, "nState");
}

TEST_F(ConfabCtrlTest, SinkMapBindsAllTwentyTwoEventsOfChild1000) {
    using K = ParamKind;
    struct Row {
        automation::DispId id;
        std::vector<K> kinds;
    };
    // Rows are compared by position, so the table must keep the order of the sink map as well as
    // its parameter kinds.
    const std::vector<Row> expected = {
        {event::kConnectionState, {K::Long}},
        {event::kError, {K::Long, K::Text, K::Variant}},
        {event::kChannelState, {K::Object, K::Long}},
        {event::kChannelError, {K::Object, K::Long, K::Text}},
        {event::kIgnored114, {K::Object, K::Long}},
        {event::kListDone, {K::Object, K::Long}},
        {event::kAddMember, {K::Object, K::Text, K::Object}},
        {event::kRemoveMember, {K::Object, K::Text}},
        {event::kUserProperty, {K::Object}},
        {event::kUserPropertyChanged, {K::Text, K::Text, K::Text, K::Variant, K::Variant}},
        {event::kMemberProperty, {K::Object, K::Object}},
        {event::kMemberPropertyChanged,
         {K::Object, K::Text, K::Text, K::Text, K::Variant, K::Variant}},
        {event::kKickMember, {K::Object, K::Text, K::Text, K::Text}},
        {event::kChannelProperty, {K::Object, K::Object}},
        {event::kChannelPropertyChanged, {K::Object, K::Text, K::Text, K::Variant, K::Variant}},
        {event::kIgnored125, {K::Object}},
        {event::kInvitation, {K::Text, K::Object}},
        {event::kIgnored127, {K::Object, K::Object, K::Long}},
        {event::kPrivateMessage, {K::Text, K::Long, K::Variant, K::Variant}},
        {event::kIgnored129, {K::Long, K::Text}},
        {event::kMessage, {K::Object, K::Text, K::Long, K::Variant, K::Variant, K::Variant}},
        {event::kIgnored131, {K::Text, K::Text, K::Variant, K::BoolRef}},
    };
    const auto& rows = CConfabCtrl::kEventSinkMap.rows();
    // Fatal on a mismatch, because the loop indexes both tables with the same counter.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(rows[i].ctrlId, IDC_MSCHATPR);
        EXPECT_EQ(rows[i].id, expected[i].id);
        EXPECT_EQ(rows[i].params, expected[i].kinds);
    }
}

TEST_F(ConfabCtrlTest, EventsWithoutARowAreDropped) {
    ASSERT_TRUE(CreateControl());
    std::vector<Variant> state{Variant(1)};
    // The baseline: the right child, a known id and one fitting argument. This call alone accounts
    // for the single host log entry expected at the end.
    EXPECT_TRUE(ctrl->OnControlEvent(IDC_MSCHATPR, event::kConnectionState, state));
    EXPECT_FALSE(ctrl->OnControlEvent(IDC_TAB_CHAT, event::kConnectionState,
                                      state));  // not the chat protocol control
    // Ids that have no row in the sink map, even though they come from the right child.
    for (automation::DispId id : {0, 109, 132, 200}) {
        std::vector<Variant> args{Variant(1)};
        EXPECT_FALSE(ctrl->OnControlEvent(IDC_MSCHATPR, id, args)) << id;
    }
    // Arguments that do not fit the row are dropped, not half handled.
    std::vector<Variant> wrong{Variant::Text("x"), Variant(2)};
    EXPECT_FALSE(ctrl->OnControlEvent(IDC_MSCHATPR, event::kChannelState, wrong));
    // The flag of 131 keeps the component's value.
    bool flag = true;
    // The last argument refers to the local flag, so a handler that wrote to it would change the
    // value checked below.
    std::vector<Variant> a131{Variant::Text("a"), Variant::Text("b"), Variant(3),
                              Variant::RefToBool(&flag)};
    EXPECT_TRUE(ctrl->OnControlEvent(IDC_MSCHATPR, event::kIgnored131, a131));
    EXPECT_TRUE(flag);
    // Through the component: every event, with and without a row, arrives or is dropped
    // without a trace.
    auto channel = fake.NewChannel();
    fake.Fire(event::kChannelState,
              automation::EventArgs().Add(channel.get()).Add(std::int32_t{2}));
    fake.Fire(event::kIgnored114, automation::EventArgs().Add(channel.get()).Add(std::int32_t{0}));
    fake.Fire(event::kChannelProperty,
              automation::EventArgs().Add(Variant()).Add(fake.NewItems().get()));
    fake.Fire(140, automation::EventArgs().Add(std::int32_t{1}));
    fake.Fire(event::kIgnored131, automation::EventArgs()
                                      .Add(std::string("a"))
                                      .Add(std::string("b"))
                                      .AddByRef(Variant(1))
                                      .AddBoolByRef(false));
    // Fire only queues the events; this runs their handlers, after which the queue must be empty.
    Deliver();
    EXPECT_EQ(automation::EventQueue::Instance().Pending(), 0u);
    EXPECT_TRUE(runner.MessageBoxes().empty());
    // Only the connection state with its row reached the host.
    EXPECT_EQ(host->log, (std::vector<std::string>{"2:1"}));
}

TEST_F(ConfabCtrlTest, NoteCommandOfTheUserListReachesTheControl) {
    ASSERT_TRUE(CreateControl());
    EXPECT_NE(CConfabCtrl::kMessageMap.FindOwn(ui::WM_USER + 1, 0, 0), nullptr);
    // The user list is created hidden, so it is shown and raised before it takes the simulated
    // click.
    ctrl->m_lstUser.ShowWindow(ui::SW_SHOW);
    ctrl->m_lstUser.BringWindowToTop();
    ctrl->m_lstUser.AddRow("_kim_");
    CRect row = ctrl->m_lstUser.GetItemRect(0);
    // Set before the click, because the menu is modal and the runner has to answer it while the
    // click is still being handled.
    runner.ExpectMenu(ID_USER_SEND_NOTE);
    ui::CUserInput::RightClick(ctrl->m_lstUser, {row.left + 10, (row.top + row.bottom) / 2});
    ASSERT_EQ(runner.Menus().size(), 1u);
    EXPECT_EQ(runner.Menus()[0].picked, ID_USER_SEND_NOTE);
    // The picked command reaches the control as a posted message, so it has not been handled until
    // pending events are processed.
    Deliver();
    EXPECT_TRUE(runner.Errors().empty());
    EXPECT_EQ(ctrl->SendMessage(ui::WM_USER + 1, 0, 0), 0);
}

TEST_F(ConfabCtrlTest, StateIsTheVersionOnly) {
    ASSERT_TRUE(CreateControl(300, 200));
    ctrl->SetUserName("uid");
    auto bag = activex::CPropExchange::Parse(ctrl->SaveState());
    ASSERT_TRUE(bag);
    EXPECT_EQ(bag->at("_Version"), 0x00010000);
    for (const auto& [name, value] : *bag) {
        // The two extents are permitted but not required; any other name in the saved state fails
        // the test, including a newly persisted property.
        EXPECT_TRUE(name == "_Version" || name == "_ExtentX" || name == "_ExtentY") << name;
    }
    // 65536 is 0x00010000 in decimal, the version written by SaveState above. A state holding just
    // this entry must load.
    EXPECT_TRUE(ctrl->LoadState("_Version=65536\n"));
    EXPECT_EQ(ctrl->GetLoadedVersion(), 0x00010000u);
    EXPECT_EQ(ctrl->m_strUserName, "uid");  // not persistent, so not reset
    ctrl->OnResetState();
    EXPECT_EQ(ctrl->m_strUserName, "uid");
}

TEST_F(ConfabCtrlTest, AnswersAboutItself) {
    EXPECT_EQ(ctrl->GetClassId(), confab::kControlClsid);
    EXPECT_EQ(ctrl->GetPropertyPageIds(), (std::vector<automation::Guid>{confab::kPropPageClsid}));
    std::vector<automation::Guid> shown;
    // The frame is a static hook shared by all controls. The replacement records the requested
    // pages instead of opening a dialog, and the former hook is kept for restoring.
    auto previous = activex::COleControl::SetPropertyFrame(
        [&](activex::COleControl&, const std::vector<automation::Guid>& pages) {
            shown = pages;
            return true;
        });
    EXPECT_TRUE(ctrl->DoVerb(activex::OLEIVERB_PROPERTIES));
    EXPECT_EQ(shown, (std::vector<automation::Guid>{confab::kPropPageClsid}));
    // The lambda refers to the local vector, so leaving it installed would let a later test write
    // to a variable that no longer exists.
    activex::COleControl::SetPropertyFrame(std::move(previous));
    // The five identities count up in their first field and share the rest.
    const std::vector<automation::Guid> ids = {confab::kLibId, confab::kDispatchIid,
                                               confab::kEventsIid, confab::kControlClsid,
                                               confab::kPropPageClsid};
    // Starts at 1 because each id is compared with the first. If the library id's first field is
    // n, the property page's is n + 4, so the order of the list above matters.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i].data1, ids[0].data1 + i);
        EXPECT_EQ(ids[i].data2, ids[0].data2);
        EXPECT_EQ(ids[i].data3, ids[0].data3);
        EXPECT_EQ(ids[i].data4, ids[0].data4);
    }
}

TEST_F(ConfabCtrlTest, DestructionGivesTheChannelMakerBackAndForgetsItself) {
    ASSERT_TRUE(CreateControl());
    fake::FakeObject& maker = fake.maker();
    const auto before = maker.RefCount();
    // GetChannels hands over a counted reference and Attach takes it without adding one, so the
    // count rises by one and not by two.
    ctrl->m_dispChannels.Attach(ctrl->m_wndChatPr.GetChannels());
    EXPECT_EQ(maker.RefCount(), before + 1);
    g_pChatPr = &ctrl->m_wndChatPr;
    // Holds the component beyond the control's life so that its sink count can still be read
    // afterwards.
    Ref<fake::FakeObject> component(fake.control());

    // Drops the test's reference, which destroys the control: it must release the channel maker,
    // clear the global pointer to its own child and disconnect its event sink.
    ctrl.reset();
    EXPECT_EQ(maker.RefCount(), before);
    EXPECT_EQ(g_pChatPr, nullptr);
    EXPECT_EQ(component->Events().SinkCount(), 0u);
    // An event after destruction must find no sink. A connection left behind would call into the
    // destroyed control when it is delivered.
    fake.Fire(event::kConnectionState, automation::EventArgs().Add(std::int32_t{5}));
    Deliver();  // nobody left to hear it
}

// The global pointer may be cleared only by the control whose child it names. Clearing it
// unconditionally would cut off the control that is still in use.
TEST_F(ConfabCtrlTest, AnotherControlsDestructionLeavesTheLastLoginAlone) {
    ASSERT_TRUE(CreateControl());
    auto other = automation::MakeRef<CConfabCtrl>();
    ASSERT_TRUE(other->Create(ui::WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    // Points at the surviving control's child. The fixture destroys that control in TearDown,
    // which clears the pointer again.
    g_pChatPr = &ctrl->m_wndChatPr;
    other.reset();
    EXPECT_EQ(g_pChatPr, &ctrl->m_wndChatPr);
}

}  // namespace
