// The host's room commands: create, join, leave, change, send, whisper, invite, kick,
// and the private note.
#include "platform/ui/DialogBox.h"
#include "platform/ui/UserInput.h"
#include "resources/ResourceIds.h"
#include "tests/events/EventsFixture.h"

namespace {

namespace dispid = mschatpr::dispid;
namespace event = mschatpr::event;

using namespace eventstest;

// Runs the host's commands on rooms, invitations and notes against fake channel objects, and
// checks which object received each request. Commands that act inside a room go to the room of the
// selected tab, while create and join take a free slot and a new channel object, which are given
// back if the request fails and the component accepts the object. There are three slots. Tabs 0
// and 1 are the room and user lists, so the first room opened gets tab 2. Forget() drops the
// records of the arranging before the command under test runs.
ui::CPoint Center(const ui::CRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class RoomCommandsTest : public EventsTest {
protected:
    // A press on a row of a list, as the user makes it.
    void Press(CChatListCtrl& list, const std::string& text) {
        // Finds the row by its text, so tests need not know where the list placed it. A failed
        // ASSERT here leaves only this helper; the test itself goes on.
        const int row = list.FindItem(text);
        ASSERT_GE(row, 0) << text;
        ui::CUserInput::Click(list, Center(list.GetItemRect(row)));
        Deliver();
    }
    // Used to make a press that picks no row. It lands three pixels above the bottom edge, so the
    // list must be short enough to leave that spot free.
    void PressBelowTheRows(CChatListCtrl& list) {
        ui::CRect client;
        list.GetClientRect(client);
        ui::CUserInput::Click(list, {client.Width() / 2, client.bottom - 3});
        Deliver();
    }
    // One box shared by all three ways of asking for a room when the slots are full.
    std::string NoMoreRooms() {
        return Box(KO("대화방 들어가기"), KO("더 이상 대화방에 참여할 수 없습니다."));
    }
};

// A room is open throughout, so what stops the commands is the selected tab and not the lack of a
// room.
TEST_F(RoomCommandsTest, CommandsThatNeedARoomDoNothingOnTheListTabs) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        ctrl->SelectTab(tab);
        // After SelectTab(), because the listing it sends would otherwise count as a call made by
        // the commands.
        Forget();
        ctrl->SendMessage("hello");
        ctrl->SendWhisper("psst");
        ctrl->ChangeChannelProps();
        ctrl->SendInvitation();
        ctrl->KickMember();
        ctrl->LeaveChannel();
        EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
        EXPECT_TRUE(runner.MessageBoxes().empty());
        EXPECT_TRUE(runner.Dialogs().empty());
        // A flag left set here would make the next user listing open the invitation dialog.
        EXPECT_FALSE(ctrl->m_bInvitePending);
    }
    // On the room's tab they reach the room.
    ctrl->SelectTab(2);
    Forget();
    ctrl->SendMessage("hello");
    const auto sent = fake.CallsOf(Kind::Channel, dispid::kSendMessage);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].object, channel->name());
}

// On a room's tab the room commands reach that room, and no other: a whisper to the
// member picked there, the host's kick and room settings.
TEST_F(RoomCommandsTest, RoomCommandsReachTheRoomOfTheSelectedTab) {
    Ref<FakeObject> a = OpenRoom("#a");
    Ref<FakeObject> b = OpenRoom("#b");
    // Room a is on tab 2 and room b on tab 3; opening b selected it.
    ASSERT_EQ(ctrl->m_tabChat.GetCurSel(), 3);
    CRoom& room = RoomOf(b.get());
    AddMember(b.get(), "me");
    AddMember(b.get(), "kim");
    room.m_bHost = true;
    b->properties["MaxMemberCount"] = Variant(6);
    b->properties["Modes"] = Variant(0x30);
    // This pick serves both the whisper and the kick below; neither command is told a name.
    Press(room.m_lstMember, "kim");
    Forget();

    ctrl->SendWhisper("psst");
    const auto whispers = fake.CallsOf(Kind::Channel, dispid::kSendMessage);
    ASSERT_EQ(whispers.size(), 1u) << fake.Transcript();
    EXPECT_EQ(whispers[0].object, b->name());
    // A whisper is an ordinary channel message whose third argument names the receiver in wire
    // form.
    EXPECT_EQ(whispers[0].args, (std::vector<Variant>{Variant(32), Variant::Text("psst"),
                                                      Variant::Text("_kim_"), Variant()}));

    // The dialog belongs to the room's window, not to the control, and plain OK is enough to kick
    // the picked member.
    runner.ExpectDialog(
        IDD_KICK,
        {step::Inspect([&](ui::CDialogDriver& d) { EXPECT_EQ(d.Dialog().GetOwner(), &room); }),
         step::Click(ui::IDOK)});
    ctrl->KickMember();
    const auto kicks = fake.CallsOf(Kind::Channel, dispid::kKickMember);
    ASSERT_EQ(kicks.size(), 1u) << fake.Transcript();
    EXPECT_EQ(kicks[0].object, b->name());
    EXPECT_EQ(kicks[0].args[0].ToCp949(), "_kim_");

    runner.ExpectDialog(IDD_CREATE_ROOM, {step::Inspect([&](ui::CDialogDriver& d) {
                                              EXPECT_EQ(d.Dialog().GetOwner(), &room);
                                              // The name field shows the room without its leading
                                              // #, and the member limit of 6 set above appears as
                                              // entry 4 of the capacity list.
                                              EXPECT_EQ(d.Text(IDC_ROOM_NAME), "b");
                                              EXPECT_EQ(d.Selection(IDC_ROOM_CAPACITY), 4);
                                          }),
                                          step::Click(ui::IDCANCEL)});
    ctrl->ChangeChannelProps();
    ExpectNoErrors();
    EXPECT_EQ(runner.Dialogs().size(), 2u);
    EXPECT_TRUE(Boxes().empty());
    // Checked over every recorded call, so even a mere property read on the unselected room would
    // fail the test.
    for (const auto& call : fake.calls()) {
        EXPECT_NE(call.object, a->name()) << fake.Transcript();
    }
}

// Joining without arguments works from the picked row: a new channel object is made and asked to
// join under the wire name, with an empty password.
TEST_F(RoomCommandsTest, JoinTheRoomPickedInTheRoomList) {
    ctrl->m_lstChannel.AddRow("big room");
    ctrl->m_lstChannel.AddRow("lobby");
    Deliver();
    Press(ctrl->m_lstChannel, "big room");
    Forget();
    ctrl->JoinChannel();
    ASSERT_EQ(fake.CallsOf(Kind::Maker, dispid::kAddChannel).size(), 1u);
    const auto joins = fake.CallsOf(Kind::Channel, dispid::kJoinChannel);
    ASSERT_EQ(joins.size(), 1u) << fake.Transcript();
    EXPECT_EQ(joins[0].args, (std::vector<Variant>{Variant::Text("#big_room"), Variant::Text("")}));
    // The slot keeps the display form of the name, with the blank instead of the underscore.
    EXPECT_EQ(ctrl->m_room[0].m_strRoomName, "big room");

    // Open already: its tab is selected instead.
    Ref<FakeObject> channel = fake.channels().back();
    // JoinChannel() only sent the request. The room counts as open once its channel reports so,
    // which the test does by setting the state and firing the event.
    channel->state = 2;
    Fire(event::kChannelState, EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kOpen));
    ctrl->SelectTab(0);  // a fresh room listing empties the list
    ctrl->m_lstChannel.AddRow("big room");
    Deliver();
    Press(ctrl->m_lstChannel, "big room");
    Forget();
    ctrl->JoinChannel();
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 2);
    // The value is not the tab index, which is 2 here. The next test shows that a joined room is
    // announced as 3 and a created one as 2.
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:3"}));
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();

    // A press below the rows: nothing.
    ctrl->SelectTab(0);
    ctrl->m_lstChannel.AddRow("lobby");
    Deliver();
    // With no row picked, the argument-free join has no room to ask for and does nothing.
    PressBelowTheRows(ctrl->m_lstChannel);
    Forget();
    ctrl->JoinChannel();
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

// An open room picked again is shown, whatever its name: longer than a tab text
// compares, in Hangul, or created with an underscore that the listing shows as a space.
TEST_F(RoomCommandsTest, AnOpenRoomPickedAgainIsShownByItsSlot) {
    std::string hangul;  // 24 syllables, 48 bytes
    // Eight syllables of two bytes each, three times over, give the 48 bytes.
    for (int i = 0; i < 3; ++i) {
        hangul += KO("가나다라마바사아");
    }
    const struct {
        const char* name;
        bool create;
        std::string typedOrChannel;
        std::string row;
    } cases[] = {
        {"joined, 45 bytes", false, "#" + std::string(45, 'n'), std::string(45, 'n')},
        {"joined, 48 bytes of Hangul", false, "#" + hangul, hangul},
        {"joined, with blanks", false, "#big_room", "big room"},
        {"created with an underscore", true, "my_room", "my room"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the first slot and tab 2, so the room under test sits on tab 3. A lookup that
        // stopped at the wrong room would end on tab 2 and be noticed.
        Ref<FakeObject> other = OpenRoom("#other");
        Ref<FakeObject> channel =
            c.create ? CreateRoom(c.typedOrChannel) : OpenRoom(c.typedOrChannel);
        // Rows are added after the switch, since selecting tab 0 empties the list.
        ctrl->SelectTab(0);
        ctrl->m_lstChannel.AddRow("other");
        ctrl->m_lstChannel.AddRow(c.row);
        Deliver();
        Press(ctrl->m_lstChannel, c.row);
        Forget();
        ctrl->JoinChannel();
        EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 3);
        EXPECT_EQ(host->log, (std::vector<std::string>{c.create ? "1:2" : "1:3"}));
        EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
        EXPECT_TRUE(runner.MessageBoxes().empty());
        // Both rooms keep their slots and the third stays free: picking an open room must not take
        // another one.
        EXPECT_EQ(Slots(), (std::vector<std::string>{other->name(), channel->name(), ""}));
        // Each case needs two slots and only three exist, so both rooms are closed again before
        // the next case.
        Fire(event::kChannelState,
             EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kClosed));
        Fire(event::kChannelState,
             EventArgs().Add(other.get()).Add(mschatpr::channelstate::kClosed));
    }
}

// No separate press is needed: the double click both picks the row and joins it.
TEST_F(RoomCommandsTest, ADoubleClickJoins) {
    ctrl->EnableWindow(true);
    ctrl->m_lstChannel.AddRow("lobby");
    Deliver();
    Forget();
    const int row = ctrl->m_lstChannel.FindItem("lobby");
    ui::CUserInput::DoubleClick(ctrl->m_lstChannel, Center(ctrl->m_lstChannel.GetItemRect(row)));
    Deliver();
    ASSERT_EQ(fake.CallsOf(Kind::Channel, dispid::kJoinChannel).size(), 1u) << fake.Transcript();
}

// The check for a free slot comes before anything else, so no dialog opens and no channel object
// is requested, whether the room is created, picked from the list or given by name.
TEST_F(RoomCommandsTest, AllSlotsTakenAsksNothing) {
    OpenRoom("#a");
    OpenRoom("#b");
    OpenRoom("#c");
    ctrl->SelectTab(0);
    ctrl->m_lstChannel.AddRow("d");
    Deliver();
    Press(ctrl->m_lstChannel, "d");
    Forget();
    ctrl->CreateChannel();
    ctrl->JoinChannel();
    ctrl->JoinChannel("#e", "pw");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{NoMoreRooms(), NoMoreRooms(), NoMoreRooms()}));
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
    EXPECT_TRUE(runner.Dialogs().empty());
}

TEST_F(RoomCommandsTest, SlotsAreTakenFromTheFirstFree) {
    Ref<FakeObject> a = OpenRoom("#a");
    Ref<FakeObject> b = OpenRoom("#b");
    Ref<FakeObject> c = OpenRoom("#c");
    // Empties the middle slot while its neighbours stay in use.
    Fire(event::kChannelState, EventArgs().Add(b.get()).Add(mschatpr::channelstate::kClosed));
    Ref<FakeObject> d = OpenRoom("#d");
    EXPECT_EQ(Slots(), (std::vector<std::string>{a->name(), d->name(), c->name()}));
    // The tab's data holds the slot number, here 1. Code that needs a tab's room has to go through
    // this value, because slots are reused and tab positions need not follow them.
    EXPECT_EQ(ctrl->m_tabChat.GetTabData(ctrl->m_tabChat.GetCurSel()), 1);
}

// Follows a failed join through three stages: the object is given back, the object cannot be given
// back, and no object was obtained in the first place.
TEST_F(RoomCommandsTest, ARefusedJoinFreesTheSlot) {
    fake.FailCall(Kind::Channel, dispid::kJoinChannel, KO("들어갈 수 없음"), 3, 1);
    ctrl->JoinChannel("#a", "");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box("JoinRoom", KO("들어갈 수 없음"))}));
    // Object 1 was handed back to the component, which is why its slot is free again.
    EXPECT_EQ(fake.discarded(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));

    // When the component will not discard the object, the slot keeps it.
    Forget();
    fake.FailCall(Kind::Channel, dispid::kJoinChannel, "refused", 3, 1);
    // Second failure in a row: the join is refused, and then the component also refuses to take
    // the object back.
    fake.FailCall(Kind::Maker, dispid::kRemoveChannel, KO("지울 수 없음"), 3, 1);
    ctrl->JoinChannel("#a", "");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box("JoinRoom", "refused"),
                                                 Box("CConfab::JoinChannel", KO("지울 수 없음"))}));
    // The slot goes on holding the second object made, as the component still has it. Emptying the
    // slot would leave an object that no slot refers to.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"channel 2", "", ""}));

    // No channel object at all: nothing taken.
    Forget();
    fake.FailCall(Kind::Maker, dispid::kAddChannel, KO("더 없음"), 3, 1);
    ctrl->JoinChannel("#b", "");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box("CConfab::AddChannel", KO("더 없음"))}));
    // Slot 0 is still held from the stage before, and the failed request for an object took no
    // further slot.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"channel 2", "", ""}));
}

// A create that was refused, or cancelled in dialog 130, gives its channel object back
// and leaves the slot free; a create that went out keeps it.
TEST_F(RoomCommandsTest, CreateGivesTheObjectBackUnlessItWentOut) {
    const struct {
        const char* name;
        std::vector<ui::CDialogStep> steps;
        bool refuse;
        bool kept;
        std::vector<std::string> boxes;
    } cases[] = {
        {"cancelled",
         {step::Type(IDC_ROOM_NAME, "a"), step::Click(ui::IDCANCEL)},
         false,
         false,
         {}},
        {"refused",
         {step::Type(IDC_ROOM_NAME, "a"), step::Click(ui::IDOK)},
         true,
         false,
         {Box("CreateRoom", KO("대화방명 'a'은(는) 이미 존재합니다."))}},
        {"made", {step::Type(IDC_ROOM_NAME, "a"), step::Click(ui::IDOK)}, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The failure scripted for the refused case has to be cleared as well, or it could carry
        // over into the case that must succeed.
        Forget();
        fake.ClearScripts();
        if (c.refuse) {
            // The description "exists" is not what the user sees: the expected box has the
            // control's own text with the room name in it.
            fake.FailCall(Kind::Channel, dispid::kCreateChannel, "exists", 0);
        }
        runner.ExpectDialog(IDD_CREATE_ROOM, c.steps);
        ctrl->CreateChannel();
        ExpectNoErrors();
        EXPECT_EQ(Boxes(), c.boxes);
        // The object requested last is the one this case worked with.
        Ref<FakeObject> channel = fake.channels().back();
        EXPECT_EQ(Slots()[0], c.kept ? channel->name() : "");
        // The emptiness test comes first because back() needs an element. In the last case the
        // list holds objects from the earlier cases, so it is the number comparison that shows
        // this one was kept.
        EXPECT_EQ(fake.discarded().empty() || fake.discarded().back() != channel->number, c.kept);
    }
}

// Both failures are reported, the refused create first and the failed return second, and the slot
// keeps the object as it does after a join.
TEST_F(RoomCommandsTest, CreateWhoseObjectCannotBeGivenBack) {
    fake.FailCall(Kind::Channel, dispid::kCreateChannel, "exists", 0);
    fake.FailCall(Kind::Maker, dispid::kRemoveChannel, KO("지울 수 없음"));
    runner.ExpectDialog(IDD_CREATE_ROOM, {step::Type(IDC_ROOM_NAME, "a"), step::Click(ui::IDOK)});
    ctrl->CreateChannel();
    EXPECT_EQ(Boxes(), (std::vector<std::string>{
                           Box("CreateRoom", KO("대화방명 'a'은(는) 이미 존재합니다.")),
                           Box("CConfab::CreateChannel", KO("지울 수 없음"))}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{"channel 1", "", ""}));
}

// The channel's state is read before leaving. A closed channel gets no request, and a failed read
// ends the command with a message instead of a guess. One room serves all cases, since no close is
// ever reported here.
TEST_F(RoomCommandsTest, LeaveByTheChannelsState) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    const struct {
        const char* name;
        std::int32_t state;
        bool failRead;
        bool left;
        std::vector<std::string> boxes;
    } cases[] = {
        {"closed already", 0, false, false, {}},
        {"state unreadable", 2, true, false, {Box("LeaveRoom", KO("상태 모름"))}},
        {"open", 2, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Forget();
        fake.ClearScripts();
        // Set directly without firing an event, so the control can learn of it only by reading the
        // property.
        channel->state = c.state;
        if (c.failRead) {
            fake.FailCall(Kind::Channel, dispid::kChannelState, KO("상태 모름"));
        }
        ctrl->LeaveChannel();
        EXPECT_EQ(Boxes(), c.boxes);
        if (!c.boxes.empty()) {
            // The message belongs to the room's window, where the command was given, and not to
            // the control.
            EXPECT_EQ(runner.MessageBoxes()[0].owner, &RoomOf(channel.get()));
        }
        EXPECT_EQ(fake.CallsOf(Kind::Channel, dispid::kLeaveChannel).size(), c.left ? 1u : 0u);
        // Three tabs are the two lists and the room, which is still there even after a leave
        // request went out.
        EXPECT_EQ(TabTexts().size(), 3u) << "the tab goes when the component reports the close";
    }
}

// The receiver is the row picked in the user list, and both refusals, no one picked and oneself,
// come before the dialog. An empty note is still sent, because OK does not depend on the text.
TEST_F(RoomCommandsTest, PrivateNoteToTheUserPicked) {
    ctrl->SelectTab(1);
    ctrl->m_lstUser.AddRow("kim");
    ctrl->m_lstUser.AddRow("me");
    Deliver();
    const struct {
        const char* name;
        const char* pressed;  // nullptr: below the rows
        std::vector<ui::CDialogStep> steps;
        std::vector<std::string> boxes;
        std::vector<Variant> sent;
    } cases[] = {
        {"no one picked",
         nullptr,
         {},
         {Box(KO("쪽지 보내기"), KO("쪽지 받을 사람을 사용자 목록에서 선택하세요"))},
         {}},
        {"oneself",
         "me",
         {},
         {Box(KO("쪽지 보내기"), KO("자신에게는 쪽지를 보낼 수 없습니다."))},
         {}},
        {"cancelled",
         "kim",
         {step::Type(IDC_NOTE_MESSAGE, "x"), step::Click(ui::IDCANCEL)},
         {},
         {}},
        {"sent",
         "kim",
         {step::Inspect([](ui::CDialogDriver& d) { EXPECT_EQ(d.Text(IDC_NOTE_NICKNAME), "kim"); }),
          step::Type(IDC_NOTE_MESSAGE, KO("안녕")), step::Click(ui::IDOK)},
         {},
         {Variant(0), Variant::Text(KO("안녕")), Variant::Text("_kim_"), Variant()}},
        {"sent empty",
         "kim",
         {step::Click(ui::IDOK)},
         {},
         {Variant(0), Variant::Text(""), Variant::Text("_kim_"), Variant()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pressed) {
            Press(ctrl->m_lstUser, c.pressed);
        } else {
            // Also drops any pick that an earlier case made.
            PressBelowTheRows(ctrl->m_lstUser);
        }
        Forget();
        // Cases without steps must end before a dialog opens, so none is queued for them.
        if (!c.steps.empty()) {
            runner.ExpectDialog(IDD_NOTE, c.steps);
        }
        ctrl->SendPrivateMessage();
        ExpectNoErrors();
        EXPECT_EQ(Boxes(), c.boxes);
        const auto sent = fake.CallsOf(Kind::Control, dispid::kSendPrivateMessage);
        // An empty list of expected arguments means that no request may go out at all.
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty()) << fake.Transcript();
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].args, c.sent);
        }
    }

    // Through the message the user list posts for its menu command.
    Press(ctrl->m_lstUser, "kim");
    Forget();
    runner.ExpectDialog(IDD_NOTE, {step::Click(ui::IDOK)});
    // This three-argument SendMessage() sends a window message; the one-argument form used
    // elsewhere in these tests sends text to a room.
    EXPECT_EQ(ctrl->SendMessage(CUserListCtrl::kSendNoteMessage, 0, 0), 0);
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kSendPrivateMessage).size(), 1u);

    // A failed note, and a room tab selected: nothing is sent.
    Forget();
    fake.FailCall(Kind::Control, dispid::kSendPrivateMessage, KO("없는 사용자"));
    runner.ExpectDialog(IDD_NOTE, {step::Click(ui::IDOK)});
    ctrl->SendPrivateMessage();
    // The caption of a failed note is "LogIn", unlike that of the refusals above.
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box("LogIn", KO("없는 사용자"))}));
    // Opening a room selects its tab, and the command then does nothing although the user list
    // still exists.
    OpenRoom("#lobby");
    Forget();
    ctrl->SendPrivateMessage();
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_TRUE(fake.calls().empty());
}

// An invitation runs in two parts. SendInvitation() sets m_bInvitePending and asks for a user
// listing; when that listing is reported complete, the flag is cleared and the dialog offers the
// users then in the list.
TEST_F(RoomCommandsTest, InvitationFromAFreshUserListing) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    Forget();
    ctrl->SendInvitation();
    EXPECT_TRUE(ctrl->m_bInvitePending);
    ASSERT_EQ(fake.CallsOf(Kind::Control, dispid::kListUsers).size(), 1u);
    EXPECT_EQ(ctrl->m_tabChat.GetCurSel(), 2) << "the tab does not change";
    // The test puts in the rows that the listing would have delivered, after the request, which
    // empties the list.
    ctrl->m_lstUser.AddRow("kim");
    ctrl->m_lstUser.AddRow("lee");
    // Has to be queued before the event, because the dialog opens while the event is handled. Row
    // 1 is the second user, lee.
    runner.ExpectDialog(IDD_INVITE, {step::ClickRow(IDC_INVITE_USERS, 1), step::Click(ui::IDOK)});
    Fire(event::kListDone, EventArgs()
                               .Add(Variant(static_cast<automation::Dispatch*>(nullptr)))
                               .Add(mschatpr::listdone::kUsers));
    ExpectNoErrors();
    EXPECT_FALSE(ctrl->m_bInvitePending);
    const auto invites = fake.CallsOf(Kind::Channel, dispid::kInviteMember);
    ASSERT_EQ(invites.size(), 1u) << fake.Transcript();
    EXPECT_EQ(invites[0].object, channel->name());
    EXPECT_EQ(invites[0].args[0].ToCp949(), "_lee_");

    // A listing the user asked for: nothing more.
    Forget();
    // The same event with the flag down is an ordinary listing, so no dialog may open.
    Fire(event::kListDone, EventArgs()
                               .Add(Variant(static_cast<automation::Dispatch*>(nullptr)))
                               .Add(mschatpr::listdone::kUsers));
    EXPECT_TRUE(runner.Dialogs().empty());

    // Completed while the room list is shown: the dialog opens, OK sends nothing.
    ctrl->SendInvitation();
    ctrl->m_lstUser.AddRow("kim");
    // Switching tabs does not withdraw the pending invitation; it only takes away the selected
    // room.
    ctrl->SelectTab(0);
    Forget();
    runner.ExpectDialog(IDD_INVITE, {step::ClickRow(IDC_INVITE_USERS, 0), step::Click(ui::IDOK)});
    Fire(event::kListDone, EventArgs()
                               .Add(Variant(static_cast<automation::Dispatch*>(nullptr)))
                               .Add(mschatpr::listdone::kUsers));
    ExpectNoErrors();
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    // The room is looked up when OK is pressed, and on the room-list tab there is none to send the
    // invitation through.
    EXPECT_TRUE(fake.CallsOf(Kind::Channel, dispid::kInviteMember).empty());
}

// An invitation whose user listing could not be asked for ends there: the next user
// listing, asked for by the user, lists users without asking whom to invite.
TEST_F(RoomCommandsTest, AnInvitationWhoseListingFailedIsNotAskedLater) {
    OpenRoom("#lobby");
    fake.FailCall(Kind::Control, dispid::kListUsers, KO("목록 실패"), 3, 1);
    ctrl->SendInvitation();
    EXPECT_FALSE(ctrl->m_bInvitePending);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Box("CConfabCtrl::ListUsersInternal", KO("목록 실패"))}));
    Forget();
    ctrl->SelectTab(1);
    // Selecting the user tab sends this listing, and it succeeds: the failure above was used up by
    // the invitation.
    ASSERT_EQ(fake.CallsOf(Kind::Control, dispid::kListUsers).size(), 1u);
    ctrl->m_lstUser.AddRow("kim");
    Fire(event::kListDone, EventArgs()
                               .Add(Variant(static_cast<automation::Dispatch*>(nullptr)))
                               .Add(mschatpr::listdone::kUsers));
    ExpectNoErrors();
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_TRUE(Boxes().empty());

    // The next invitation asks again.
    ctrl->SelectTab(2);
    // Needs the room's tab again; on the user tab the command would do nothing and the flag would
    // stay down.
    ctrl->SendInvitation();
    EXPECT_TRUE(ctrl->m_bInvitePending);
    runner.ExpectDialog(IDD_INVITE, {step::Click(ui::IDCANCEL)});
    Fire(event::kListDone, EventArgs()
                               .Add(Variant(static_cast<automation::Dispatch*>(nullptr)))
                               .Add(mschatpr::listdone::kUsers));
    ExpectNoErrors();
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    // Cancelling the dialog ends the invitation just as OK does.
    EXPECT_FALSE(ctrl->m_bInvitePending);
}

// The connection is lost while the invitation's user listing streams in: that listing
// never completes, and the user listing of the next session (the user-list tab after
// logging in again) lists users without asking whom to invite.
TEST_F(RoomCommandsTest, AnInvitationLostWithTheConnectionIsNotAskedLater) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    ctrl->SendInvitation();
    ASSERT_TRUE(ctrl->m_bInvitePending);
    // The channel object must already read as closed when the control handles the event fired
    // next.
    channel->state = 0;
    fake.Fire(event::kChannelState,
              EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kClosed));
    // From here on the old listing can no longer complete, so the flag has to be dropped without
    // its completion event.
    Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kDisconnected));
    Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kLoggedIn));
    // Requests the new session's user listing, whose completion is fired below.
    ctrl->SelectTab(1);
    ctrl->m_lstUser.AddRow("kim");
    // Removes the message box that the login brought up, so only what the completed listing causes
    // is checked.
    Forget();
    Fire(event::kListDone, EventArgs()
                               .Add(Variant(static_cast<automation::Dispatch*>(nullptr)))
                               .Add(mschatpr::listdone::kUsers));
    ExpectNoErrors();
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_FALSE(ctrl->m_bInvitePending);
}

}  // namespace
