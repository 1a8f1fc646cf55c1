// Room messages and whispers, notes with their reply, invitations with their join.
#include "resources/ResourceIds.h"
#include "tests/events/EventsFixture.h"

namespace eventstest {
namespace {

namespace dispid = mschatpr::dispid;

// Fires the component's events at the control with the nicknames as they travel on the wire
// ("_lee_"); the expectations then use the shown form ("lee").
class MessageEventsTest : public EventsTest {
protected:
    void Note(const std::string& sender, std::int32_t kind, Variant message) {
        Fire(event::kPrivateMessage,
             EventArgs().Add(sender).Add(kind).Add(std::move(message)).Add(Variant()));
    }
    // The inviter is not an argument of its own but the item "Nickname" of a collection. The
    // collection is a temporary that lives until the end of the whole statement, so the raw
    // pointer from get() holds throughout Fire.
    void Invitation(const std::string& channel, const std::string& inviter) {
        Fire(event::kInvitation,
             EventArgs().Add(channel).Add(Items({{"Nickname", Variant::Text(inviter)}}).get()));
    }
};

// The kind is matched as a whole value, not bit by bit: action and whisper together draw nothing,
// like an unknown kind. A leading "/red " is cut with its space and colours the line, so "/red
// waves" becomes "* lee waves"; a whisper is red without it. A message that is not text (the 7)
// still draws its line, with nothing after the name.
TEST_F(MessageEventsTest, RoomMessagesByKind) {
    const struct {
        const char* name;
        std::int32_t kind;
        Variant message;
        std::string line;  // "" for none
        // Checked only where a line is expected.
        ui::COLORREF colour;
    } cases[] = {
        {"chat in red", mschatpr::message::kChat, Variant::Text("/red hello"), "lee\t:  hello\n",
         ui::RGB(255, 0, 0)},
        {"chat", mschatpr::message::kChat, Variant::Text(KO("안녕")), KO("lee\t:  안녕\n"), 0},
        {"chat without text", mschatpr::message::kChat, Variant(7), "lee\t:  \n", 0},
        {"whisper", mschatpr::message::kWhisper, Variant::Text("psst"), "lee\t-> psst\n",
         ui::RGB(255, 0, 0)},
        {"action", mschatpr::message::kAction, Variant::Text(KO("웃는다")), KO("* lee 웃는다\n"),
         0},
        {"action in red", mschatpr::message::kAction, Variant::Text("/red waves"), "* lee waves\n",
         ui::RGB(255, 0, 0)},
        {"action without text", mschatpr::message::kAction, Variant(7), "* lee \n", 0},
        {"another kind", 1, Variant::Text("x"), "", 0},
        {"action and whisper at once", mschatpr::message::kAction | mschatpr::message::kWhisper,
         Variant::Text("x"), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FakeObject> channel = OpenRoom("#lobby");
        CRoom& room = RoomOf(channel.get());
        Fire(event::kMessage, EventArgs()
                                  .Add(channel.get())
                                  .Add("_lee_")
                                  .Add(c.kind)
                                  .AddByRef(c.message)
                                  .Add(Variant())
                                  .Add(Variant()));
        // Compares the whole history, so the room must start empty and get exactly one line.
        EXPECT_EQ(History(room), c.line);
        if (!c.line.empty()) {
            // The first run holds the start of the line, so the colour must cover the nickname too
            // and not just the text. The assertion before it keeps front() off an empty list.
            const auto runs = room.m_edtHistory.GetRuns();
            ASSERT_FALSE(runs.empty());
            EXPECT_EQ(runs.front().colour, c.colour);
        }
        // Closing gives the slot back. There are more cases than the three slots, so without this
        // OpenRoom would run out of them.
        Fire(event::kChannelState,
             EventArgs().Add(channel.get()).Add(mschatpr::channelstate::kClosed));
    }
    // A channel that no room holds.
    Ref<FakeObject> stray = fake.NewChannel();
    Fire(event::kMessage, EventArgs()
                              .Add(stray.get())
                              .Add("_lee_")
                              .Add(std::int32_t{0})
                              .Add(Variant::Text("x"))
                              .Add(Variant())
                              .Add(Variant()));
    // Includes the rooms that showed the cases' lines: a closed room must have dropped its
    // history.
    for (CRoom& room : ctrl->m_room) {
        EXPECT_EQ(History(room), "");
    }
}

TEST_F(MessageEventsTest, NotesAndTheirReply) {
    const struct {
        const char* name;
        // Reading and replying happen in one dialog: the first OK turns the note into a reply, the
        // second sends it. Cancel at either stage sends nothing.
        std::vector<ui::CDialogStep> steps;
        bool sent;
        std::string reply;
    } cases[] = {
        {"read and closed", {step::Click(ui::IDCANCEL)}, false, ""},
        {"replied",
         {step::Click(ui::IDOK), step::Type(IDC_NOTE_MESSAGE, KO("고마워")), step::Click(ui::IDOK)},
         true,
         KO("고마워")},
        {"reply with an empty text", {step::Click(ui::IDOK), step::Click(ui::IDOK)}, true, ""},
        {"reply cancelled",
         {step::Click(ui::IDOK), step::Type(IDC_NOTE_MESSAGE, "x"), step::Click(ui::IDCANCEL)},
         false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what the previous case recorded; the counts below are for one case.
        Forget();
        std::vector<ui::CDialogStep> steps{step::Inspect([](ui::CDialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_NOTE_NICKNAME), "lee");
            EXPECT_EQ(d.Text(IDC_NOTE_MESSAGE), KO("안녕하세요"));
        })};
        // The check of nickname and text goes first, because the case's own clicks change the
        // dialog.
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        runner.ExpectDialog(IDD_NOTE, std::move(steps));
        Note("_lee_", 0, Variant::Text(KO("안녕하세요")));
        ExpectNoErrors();
        // Still one dialog after a reply, as the note's own dialog is used again.
        ASSERT_EQ(runner.Dialogs().size(), 1u);
        const auto sent = fake.CallsOf(Kind::Control, dispid::kSendPrivateMessage);
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << fake.Transcript();
        if (c.sent) {
            // The reply goes to the wire nickname from the event, not to the "lee" that the dialog
            // shows.
            EXPECT_EQ(sent[0].args, (std::vector<Variant>{Variant(0), Variant::Text(c.reply),
                                                          Variant::Text("_lee_"), Variant()}));
        }
    }
}

// Unlike a room message, a note whose message is not text is dropped altogether, and so is one of
// kind 32.
TEST_F(MessageEventsTest, NotesThatShowNothing) {
    Note("_lee_", 32, Variant::Text("a whisper kind"));
    Note("_lee_", 0, Variant(12));
    EXPECT_TRUE(runner.Dialogs().empty());

    // A reply that fails is lost, with a message.
    fake.FailCall(Kind::Control, dispid::kSendPrivateMessage, KO("보낼 수 없음"));
    // The second click sends the reply, so that is where the prepared failure strikes.
    runner.ExpectDialog(IDD_NOTE, {step::Click(ui::IDOK), step::Click(ui::IDOK)});
    Note("_lee_", 0, Variant::Text("hi"));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box("LogIn", KO("보낼 수 없음"))}));
}

TEST_F(MessageEventsTest, InvitationAcceptedOrDeclined) {
    runner.ExpectDialog(IDD_INVITATION,
                        {step::Inspect([](ui::CDialogDriver& d) {
                             // Two lines in the dialog's text box.
                             EXPECT_EQ(d.Text(IDC_INVITATION_MESSAGE),
                                       KO("'lee'님이 'my room' 방으로 당신을 초대하였습니다.\n"
                                          "초대에 응하겠습니까?"));
                         }),
                         step::Click(ui::IDOK)});
    // The dialog shows "#my_room" as 'my room', but the join below must carry the name unchanged.
    Invitation("#my_room", "_lee_");
    ExpectNoErrors();
    EXPECT_EQ(runner.Dialogs().at(0).caption, KO("초대 받음"));
    const auto joins = fake.CallsOf(Kind::Channel, dispid::kJoinChannel);
    ASSERT_EQ(joins.size(), 1u) << fake.Transcript();
    EXPECT_EQ(joins[0].args, (std::vector<Variant>{Variant::Text("#my_room"), Variant::Text("")}));
    // The slot holds the very channel object on which the join was called.
    EXPECT_EQ(Slots()[0], joins[0].object);

    // Closing the dialog by its box declines just as Cancel does. The room joined above fills only
    // the first slot, so it is the answer, not a lack of slots, that keeps a channel from being
    // made.
    for (auto answer : {step::Click(ui::IDCANCEL), step::CloseBox()}) {
        Forget();
        runner.ExpectDialog(IDD_INVITATION, {answer});
        Invitation("#other", "_lee_");
        ExpectNoErrors();
        EXPECT_TRUE(fake.CallsOf(Kind::Maker, dispid::kAddChannel).empty()) << fake.Transcript();
        EXPECT_TRUE(fake.CallsOf(Kind::Channel, dispid::kJoinChannel).empty());
    }
}

TEST_F(MessageEventsTest, InvitationWithoutInviterOrWithoutAFreeSlot) {
    // The empty collection has no "Nickname", so the handler ends in a message box before any
    // dialog is asked for.
    Fire(event::kInvitation, EventArgs().Add("#my_room").Add(Items({}).get()));
    EXPECT_TRUE(runner.Dialogs().empty());
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].caption, "List Channels");

    // Three rooms fill every slot. Forget then removes the box of the first part, which Boxes()
    // would otherwise list as well.
    OpenRoom("#a");
    OpenRoom("#b");
    OpenRoom("#c");
    Forget();
    // The invitation is still asked with all slots taken; the lack of one is told only after OK.
    runner.ExpectDialog(IDD_INVITATION, {step::Click(ui::IDOK)});
    Invitation("#my_room", "_lee_");
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(KO("대화방 들어가기"),
                                                     KO("더 이상 대화방에 참여할 수 없습니다."))}));
    // The slot is looked for before a channel is made, so a refusal leaves none behind.
    EXPECT_TRUE(fake.CallsOf(Kind::Maker, dispid::kAddChannel).empty()) << fake.Transcript();
}

}  // namespace
}  // namespace eventstest
