// The component's error reports: the messages by code with the name taken from the
// description, and the password prompt of a private room.
#include "resources/ResourceIds.h"
#include "tests/events/EventsFixture.h"

namespace eventstest {
namespace {

namespace code = mschatpr::code;
namespace dispid = mschatpr::dispid;

class ErrorEventsTest : public EventsTest {
protected:
    // The one join that went out: on which channel object, under which name and password.
    void ExpectOneJoin(const std::string& object, const std::string& name,
                       const std::string& password) {
        const auto joins = fake.CallsOf(Kind::Channel, dispid::kJoinChannel);
        ASSERT_EQ(joins.size(), 1u) << fake.Transcript();
        EXPECT_EQ(joins[0].object, object);
        EXPECT_EQ(joins[0].args,
                  (std::vector<Variant>{Variant::Text(name), Variant::Text(password)}));
    }
};

// A description as the component builds it: `start` bytes of lead-in, then the name
// and an apostrophe.
std::string Described(std::size_t start, const std::string& name) {
    return std::string(start, '.') + name + "' and the rest";
}

TEST_F(ErrorEventsTest, ChannelErrorsNameTheRoomOrMemberFromTheDescription) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    const struct {
        std::int32_t code;
        std::string description;
        std::string message;
    } cases[] = {
        {code::kNotConnected, "not connected", KO("서버에 접속되어있지 않습니다.")},
        {code::kChannelFull, Described(13, "#big_room"), KO("대화방 'big room'은(는) 만원입니다.")},
        {code::kAlreadyInChannel, Described(12, "_kim_"),
         KO("'kim'님은 이미 대화방에 들어와있습니다.")},
        {code::kChannelExists, Described(13, "#" + KO("우리_방")),
         KO("대화방명 '우리 방'은(는) 이미 존재합니다.")},
        {code::kNicknameInUse, Described(14, "_kim_"),
         KO("대화명 'kim'은(는) 이미 사용되고 있습니다.")},
        {code::kBanned, Described(34, "#big_room"),
         KO("당신은 대화방 'big room'에 대화 거부를 당해서 들어갈 수 없습니다.")},
        // Too short, or no apostrophe after the start: the name is empty.
        {code::kChannelFull, std::string(13, '.'), KO("대화방 ''은(는) 만원입니다.")},
        {code::kChannelFull, "Cannot join '#x", KO("대화방 ''은(는) 만원입니다.")},
        {code::kChannelFull, "'#early' then " + std::string(13, '.'),
         KO("대화방 ''은(는) 만원입니다.")},
        // Codes without a message of their own show the description.
        {3001, KO("알 수 없는 오류"), KO("알 수 없는 오류")},
        {code::kSilent, "shown on a channel", "shown on a channel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Forget();
        Fire(event::kChannelError, EventArgs().Add(channel.get()).Add(c.code).Add(c.description));
        EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(KO("채널 에러"), c.message)}));
        EXPECT_EQ(runner.MessageBoxes()[0].owner, ctrl.get());
        EXPECT_TRUE(runner.Dialogs().empty());
        EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
    }
}

TEST_F(ErrorEventsTest, ServerErrorsByCode) {
    ctrl->m_strWireNickname = KO("_김철수_");
    const struct {
        std::int32_t code;
        std::string description;
        std::vector<std::string> boxes;
    } cases[] = {
        {code::kNotConnected, "x", {Box(KO("에러"), KO("서버에 접속되어있지 않습니다."))}},
        // The local user's own nickname, whatever the description names.
        {code::kNicknameInUse,
         Described(14, "_lee_"),
         {Box(KO("에러"), KO("대화명 김철수은(는) 이미 사용되고 있습니다."))}},
        {code::kNoSuchNickname,
         Described(36, "_park_"),
         {Box(KO("에러"), KO("'park'이란 대화명은 존재하지 않습니다."))}},
        {code::kNoSuchNickname,
         "short",
         {Box(KO("에러"), KO("''이란 대화명은 존재하지 않습니다."))}},
        {code::kSilent, "never shown", {}},
        {code::kPasswordNeeded, "a server refusal", {Box(KO("에러"), "a server refusal")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Forget();
        Fire(event::kError, EventArgs().Add(c.code).Add(c.description).Add(Variant()));
        EXPECT_EQ(Boxes(), c.boxes);
    }
}

TEST_F(ErrorEventsTest, PasswordWantedAsksAndEntersAgainInTheNextFreeSlot) {
    OpenRoom("#lobby");
    ctrl->JoinChannel("#secret", "");
    Ref<FakeObject> refused = fake.channels().back();
    ASSERT_EQ(Slots(), (std::vector<std::string>{"channel 1", "channel 2", ""}));
    Forget();

    runner.ExpectDialog(
        IDD_PASSWORD,
        {step::Inspect([](ui::CDialogDriver& d) { EXPECT_EQ(d.Text(IDC_PASSWORD), ""); }),
         step::Type(IDC_PASSWORD, "ab12"), step::Click(ui::IDOK)});
    Fire(event::kChannelError, EventArgs()
                                   .Add(refused.get())
                                   .Add(std::int32_t{code::kPasswordNeeded})
                                   .Add(Described(13, "#secret")));
    ExpectNoErrors();
    EXPECT_TRUE(runner.MessageBoxes().empty());
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0].caption, KO("대화방 암호"));
    ExpectOneJoin("channel 3", "#secret", "ab12");
    // The refused channel's room is left as it is, for the closing report to free.
    EXPECT_EQ(Slots(), (std::vector<std::string>{"channel 1", "channel 2", "channel 3"}));
}

// In two rooms already, the refused channel holds the last slot until its closing
// report, which the component sends right after the refusal and which waits behind the
// password dialog; the new attempt must come after it and take that slot.
TEST_F(ErrorEventsTest, PasswordRetryInTheLastSlotWaitsForTheRefusedChannelToClose) {
    OpenRoom("#lobby");
    OpenRoom("#second");
    ctrl->JoinChannel("#secret", "");
    Ref<FakeObject> refused = fake.channels().back();
    ASSERT_EQ(Slots(), (std::vector<std::string>{"channel 1", "channel 2", "channel 3"}));
    Forget();

    runner.ExpectDialog(IDD_PASSWORD, {step::Type(IDC_PASSWORD, "ab12"), step::Click(ui::IDOK)});
    fake.Fire(event::kChannelError, EventArgs()
                                        .Add(refused.get())
                                        .Add(std::int32_t{code::kPasswordNeeded})
                                        .Add(Described(13, "#secret")));
    fake.Fire(event::kChannelState,
              EventArgs().Add(refused.get()).Add(mschatpr::channelstate::kClosed));
    Deliver();

    ExpectNoErrors();
    EXPECT_TRUE(runner.MessageBoxes().empty()) << Boxes()[0];
    ASSERT_EQ(fake.CallsOf(Kind::Maker, dispid::kRemoveChannel).size(), 1u) << fake.Transcript();
    ExpectOneJoin("channel 4", "#secret", "ab12");
    EXPECT_EQ(Slots(), (std::vector<std::string>{"channel 1", "channel 2", "channel 4"}));
    // The rooms the user is in stay in view.
    EXPECT_EQ(TabTexts().size(), 4u);
}

TEST_F(ErrorEventsTest, PasswordPromptCancelledOrForNoRoom) {
    ctrl->JoinChannel("#secret", "");
    Ref<FakeObject> refused = fake.channels().back();
    Forget();
    runner.ExpectDialog(IDD_PASSWORD,
                        {step::Type(IDC_PASSWORD, "ab12"), step::Click(ui::IDCANCEL)});
    Fire(event::kChannelError,
         EventArgs().Add(refused.get()).Add(std::int32_t{code::kPasswordNeeded}).Add("refused"));
    ExpectNoErrors();
    EXPECT_TRUE(runner.MessageBoxes().empty());
    EXPECT_TRUE(fake.CallsOf(Kind::Channel, dispid::kJoinChannel).empty()) << fake.Transcript();
    EXPECT_EQ(fake.CallsOf(Kind::Maker, dispid::kAddChannel).size(), 0u);

    // A channel object that no room holds: the description, and no prompt.
    Ref<FakeObject> stray = fake.NewChannel();
    Forget();
    Fire(event::kChannelError, EventArgs()
                                   .Add(stray.get())
                                   .Add(std::int32_t{code::kPasswordNeeded})
                                   .Add("no room has it"));
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(KO("채널 에러"), "no room has it")}));
}

TEST_F(ErrorEventsTest, IgnoredEventsChangeNothing) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    Forget();
    Fire(event::kIgnored114, EventArgs().Add(channel.get()).Add(std::int32_t{1}));
    Fire(event::kIgnored125, EventArgs().Add(channel.get()));
    Fire(event::kIgnored127,
         EventArgs().Add(channel.get()).Add(channel.get()).Add(std::int32_t{1}));
    Fire(event::kIgnored129, EventArgs().Add(std::int32_t{1}).Add("x"));
    // The flag of 131 is the component's: it keeps the value passed, either value.
    for (bool passed : {true, false}) {
        SCOPED_TRACE(passed);
        bool flag = passed;
        Fire(event::kIgnored131,
             EventArgs().Add("a").Add("b").Add(Variant()).Add(Variant::RefToBool(&flag)));
        EXPECT_EQ(flag, passed);
    }
    EXPECT_TRUE(runner.MessageBoxes().empty());
    EXPECT_TRUE(fake.calls().empty());
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(TabTexts().size(), 3u);
}

// What the component could not send before the connection ended: the room shows each text
// marked as not sent, a whisper with whom it was for; no box stops the user for it. What
// concerns no room, and how many there were, come as other errors do.
TEST_F(ErrorEventsTest, TextsTheConnectionLostAreShownInTheirRoomMarkedAsNotSent) {
    Ref<FakeObject> lobby = OpenRoom("#lobby");
    Ref<FakeObject> second = OpenRoom("#second");
    Forget();
    const std::string lead = KO("연결이 끊어져 보내지 못했습니다:\r\n");
    Fire(event::kChannelError, EventArgs()
                                   .Add(lobby.get())
                                   .Add(std::int32_t{code::kNotSent})
                                   .Add(lead + KO("안녕하세요")));
    Fire(event::kChannelError,
         EventArgs().Add(lobby.get()).Add(std::int32_t{code::kNotSent}).Add(lead + "one\r\ntwo"));
    Fire(event::kChannelError,
         EventArgs()
             .Add(second.get())
             .Add(std::int32_t{code::kWhisperNotSent})
             .Add(KO("'_kim_'님께 보낼 귓속말을 연결이 끊어져 보내지 못했습니다:\r\n쉿")));
    EXPECT_TRUE(runner.MessageBoxes().empty()) << Boxes()[0];
    EXPECT_EQ(History(RoomOf(lobby.get())), KO("연결이 끊어져 보내지 못했습니다: 안녕하세요\n") +
                                                KO("연결이 끊어져 보내지 못했습니다: one\ntwo\n"));
    EXPECT_EQ(History(RoomOf(second.get())),
              KO("연결이 끊어져 'kim'님께 귓속말을 보내지 못했습니다: 쉿\n"));
    const auto runs = RoomOf(second.get()).m_edtHistory.GetRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().colour, CHistoryEdit::kEventColour);
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();

    // What went out before the connection ended and may have arrived says so instead.
    Ref<FakeObject> third = OpenRoom("#third");
    Fire(event::kChannelError,
         EventArgs()
             .Add(third.get())
             .Add(std::int32_t{code::kMaybeSent})
             .Add(KO("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없습니다:\r\n갔을까")));
    Fire(event::kChannelError,
         EventArgs()
             .Add(third.get())
             .Add(std::int32_t{code::kWhisperMaybeSent})
             .Add(KO("'_kim_'님께 연결이 끊어지기 전에 보낸 귓속말이 전해졌는지 알 수 "
                     "없습니다:\r\n쉿")));
    EXPECT_TRUE(runner.MessageBoxes().empty()) << Boxes()[0];
    EXPECT_EQ(History(RoomOf(third.get())),
              KO("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없습니다: 갔을까\n") +
                  KO("연결이 끊어지기 전에 'kim'님께 보낸 귓속말이 전해졌는지 알 수 없습니다: "
                     "쉿\n"));

    // For no room, or without the text it names: the description, as for other codes.
    Ref<FakeObject> stray = fake.NewChannel();
    Fire(event::kChannelError,
         EventArgs().Add(stray.get()).Add(std::int32_t{code::kNotSent}).Add(lead + "lost"));
    Fire(event::kChannelError,
         EventArgs().Add(lobby.get()).Add(std::int32_t{code::kWhisperNotSent}).Add("no text"));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(KO("채널 에러"), lead + "lost"),
                                                 Box(KO("채널 에러"), "no text")}));
    Forget();
    const std::string note =
        KO("'lee'님께 보낼 쪽지를 연결이 끊어져 다 보내지 못했습니다:\r\n메모");
    const std::string count = KO("연결이 끊어져 보내지 못한 것: 대화 2줄, 쪽지 1개");
    Fire(event::kError, EventArgs().Add(std::int32_t{code::kNoteNotSent}).Add(note).Add(Variant()));
    Fire(event::kError,
         EventArgs().Add(std::int32_t{code::kNotSentCount}).Add(count).Add(Variant()));
    EXPECT_EQ(Boxes(), (std::vector<std::string>{Box(KO("에러"), note), Box(KO("에러"), count)}));
}

// A room entered again without what it had, which only a host could set back: its history
// says what is missing, after the line of its coming back, and no box stops the user.
TEST_F(ErrorEventsTest, ARoomEnteredAgainWithoutWhatItHadSaysSoInItsHistory) {
    Ref<FakeObject> lobby = OpenRoom("#lobby");
    Forget();
    Fire(event::kChannelError,
         EventArgs()
             .Add(lobby.get())
             .Add(std::int32_t{code::kRejoinedWithout})
             .Add(KO("다시 들어온 대화방에서 되찾지 못한 것:\r\n방장 권한, 암호")));
    EXPECT_TRUE(runner.MessageBoxes().empty()) << Boxes()[0];
    EXPECT_EQ(History(RoomOf(lobby.get())),
              KO("다시 들어온 대화방에서 되찾지 못한 것: 방장 권한, 암호\n"));
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

}  // namespace
}  // namespace eventstest
