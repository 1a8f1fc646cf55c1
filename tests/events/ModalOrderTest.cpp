// Events wait while any modal of the control is open, whoever opened it: a command is
// never interleaved with a handler.
#include "platform/ui/UserInput.h"
#include "tests/events/EventsFixture.h"

namespace eventstest {
namespace {

class ModalOrderTest : public EventsTest {};

// The host creates a room; while dialog 130 is open for the free slot, an invitation
// arrives. It is asked only after the create went out, and its join takes the next slot.
TEST_F(ModalOrderTest, AnInvitationDuringCreateWaitsAndTakesTheNextSlot) {
    std::vector<std::string> seen;
    runner.ExpectDialog(
        130,
        {step::Type(131, "mine"), step::Inspect([&](ui::CDialogDriver&) {
             fake.Fire(126, EventArgs().Add("#theirs").Add(
                                Items({{"Nickname", Variant::Text("_lee_")}}).get()));
             Deliver();
             seen.push_back(runner.Dialogs().size() == 1 ? "only 130 open" : "invitation inside");
         }),
         step::Click(ui::IDOK)});
    runner.ExpectDialog(160,
                        {step::Inspect([&](ui::CDialogDriver&) {
                             seen.push_back("invitation after " +
                                            std::to_string(fake.CallsOf(Kind::Channel, 60).size()) +
                                            " create");
                         }),
                         step::Click(ui::IDOK)});
    ctrl->CreateChannel();
    EXPECT_EQ(seen, (std::vector<std::string>{"only 130 open"}));
    Deliver();
    ExpectNoErrors();
    EXPECT_EQ(seen, (std::vector<std::string>{"only 130 open", "invitation after 1 create"}));

    const auto creates = fake.CallsOf(Kind::Channel, 60);
    const auto joins = fake.CallsOf(Kind::Channel, 61);
    ASSERT_EQ(creates.size(), 1u);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(creates[0].args[0].ToCp949(), "#mine");
    EXPECT_EQ(joins[0].args[0].ToCp949(), "#theirs");
    EXPECT_EQ(Slots(), (std::vector<std::string>{creates[0].object, joins[0].object, ""}));
    EXPECT_NE(creates[0].object, joins[0].object);
}

// A room's member menu is open, then its whisper dialog, while the component reports
// the channel closed: the room stays whole until both have closed, the whisper goes to
// the channel it was meant for, and then the room goes.
TEST_F(ModalOrderTest, AMemberMenuOpenWhileTheChannelCloses) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    CRoom& room = RoomOf(channel.get());
    AddMember(channel.get(), "kim");
    Deliver();
    CMemberListCtrl& members = room.m_lstMember;
    const int row = members.FindMember("kim");
    ASSERT_GE(row, 0);
    Forget();

    std::vector<std::string> seen;
    auto roomIntact = [&](const char* when) {
        seen.push_back(std::string(when) + (Slots()[0] == channel->name() && TabTexts().size() == 3
                                                ? ": room open"
                                                : ": room gone"));
    };
    runner.ExpectMenu(CRoom::ID_MEMBER_WHISPER, [&] {
        channel->state = 0;
        fake.Fire(112, EventArgs().Add(channel.get()).Add(std::int32_t{0}));
        Deliver();
        roomIntact("menu");
    });
    runner.ExpectDialog(140, {step::Inspect([&](ui::CDialogDriver&) {
                                  Deliver();
                                  roomIntact("whisper dialog");
                              }),
                              step::Type(142, "psst"), step::Click(ui::IDOK)});
    const ui::CRect r = members.GetItemRect(row);
    ui::CUserInput::RightClick(members, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    roomIntact("after the whisper");
    Deliver();
    ExpectNoErrors();

    EXPECT_EQ(seen, (std::vector<std::string>{"menu: room open", "whisper dialog: room open",
                                              "after the whisper: room open"}));
    const auto whispers = fake.CallsOf(Kind::Channel, 63);
    ASSERT_EQ(whispers.size(), 1u) << fake.Transcript();
    EXPECT_EQ(whispers[0].object, channel->name());
    EXPECT_EQ(whispers[0].args[2].ToCp949(), "_kim_");
    // Now the close has been delivered.
    EXPECT_EQ(TabTexts().size(), 2u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(fake.discarded(), (std::vector<std::int32_t>{channel->number}));
}

// The host lets go of the control while a modal that the user's click opened is open:
// the control lives on until the command that opened it has finished (its note or
// whisper still goes out) and goes away after that. g_pChatPr tells whether it is
// alive: the control clears it when it is destroyed.
class LetGoTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        channel = OpenRoom("#lobby");
        AddMember(channel.get(), "kim");
        ctrl->SelectTab(1);
        ctrl->m_lstUser.AddRow("kim");
        Deliver();
        Forget();
    }

    // What the host does meanwhile.
    void LetGo() {
        ctrl.reset();
        seen.push_back(g_pChatPr != nullptr ? "alive while open" : "gone while open");
    }
    void RightClick(CChatListCtrl& list, int row) {
        ASSERT_GE(row, 0);
        const ui::CRect r = list.GetItemRect(row);
        ui::CUserInput::RightClick(list, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        Deliver();
    }
    void ExpectFinishedThenGone(Kind on, automation::DispId sent) {
        ExpectNoErrors();
        EXPECT_EQ(seen, (std::vector<std::string>{"alive while open"}));
        EXPECT_EQ(fake.CallsOf(on, sent).size(), 1u) << fake.Transcript();
        Deliver();
        EXPECT_EQ(g_pChatPr, nullptr) << "the control goes once the command is done";
    }

    Ref<FakeObject> channel;
    std::vector<std::string> seen;
};

TEST_F(LetGoTest, WhileTheNoteDialogOfTheUserListsMenuIsOpen) {
    runner.ExpectMenu(CUserListCtrl::kSendNoteCommand);
    runner.ExpectDialog(170, {step::Inspect([&](ui::CDialogDriver&) { LetGo(); }),
                              step::Type(172, "hi"), step::Click(ui::IDOK)});
    RightClick(ctrl->m_lstUser, ctrl->m_lstUser.FindItem("kim"));
    ExpectFinishedThenGone(Kind::Control, 108);
}

TEST_F(LetGoTest, WhileARoomsMemberMenuIsOpen) {
    CRoom& room = RoomOf(channel.get());
    runner.ExpectMenu(CRoom::ID_MEMBER_WHISPER, [&] { LetGo(); });
    runner.ExpectDialog(140, {step::Type(142, "psst"), step::Click(ui::IDOK)});
    RightClick(room.m_lstMember, room.m_lstMember.FindMember("kim"));
    ExpectFinishedThenGone(Kind::Channel, 63);
}

}  // namespace
}  // namespace eventstest
