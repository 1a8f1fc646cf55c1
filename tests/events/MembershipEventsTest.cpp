// Rooms opening and closing with their channels, and the members of a room.
#include "resources/ResourceIds.h"
#include "tests/events/EventsFixture.h"

namespace eventstest {
namespace {

namespace code = mschatpr::code;
namespace dispid = mschatpr::dispid;

class MembershipEventsTest : public EventsTest {
protected:
    void State(FakeObject* channel, std::int32_t state) {
        Fire(event::kChannelState, EventArgs().Add(channel).Add(state));
    }
    void Modes(FakeObject* channel, const std::string& display, std::int32_t modes) {
        Fire(event::kMemberPropertyChanged, EventArgs()
                                                .Add(channel)
                                                .Add(ToWireNickname(display))
                                                .Add("")
                                                .Add("Modes")
                                                .Add(Variant())
                                                .AddByRef(Variant(modes)));
    }
    int Selected() { return ctrl->m_tabChat.GetCurSel(); }
};

// A joined room's life in the order the component reports it.
TEST_F(MembershipEventsTest, AJoinedRoomsLifeInOrder) {
    ctrl->JoinChannel("#big_room", "");
    Ref<FakeObject> channel = fake.channels().back();
    channel->state = 2;
    CRoom& room = ctrl->m_room[0];
    Forget();

    State(channel.get(), 2);
    EXPECT_EQ(TabTexts(),
              (std::vector<std::string>{KO("대화방 목록"), KO("사용자 목록"), "big room"}));
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(ctrl->m_tabChat.GetTabData(2), 0);
    EXPECT_TRUE(room.IsWindowVisible());
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:3"}));
    EXPECT_TRUE(fake.CallsOf(Kind::Channel, dispid::kChangeChannelProperty).empty())
        << "a joining member pushes no topic";

    // The members already there: rows, user ids asked for, no joined lines.
    AddMember(channel.get(), "kim", 0x100);
    AddMember(channel.get(), "lee");
    const auto asked = fake.CallsOf(Kind::Channel, dispid::kQueryMemberProperty);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].args[0].ToCp949(), "UserName");
    EXPECT_EQ(asked[0].args[1].ToCp949(), "_kim_");
    Fire(event::kMemberProperty,
         EventArgs()
             .Add(channel.get())
             .Add(Items({{"UserName", Variant::Text("~kim")}, {"Nickname", Variant::Text("_kim_")}})
                      .get()));
    EXPECT_EQ(room.m_lstMember.GetItemCount(), 2);
    EXPECT_EQ(room.m_lstMember.GetItemText(room.m_lstMember.FindMember("kim"), 1), "~kim");
    EXPECT_EQ(History(room), "");

    ListingDone(channel.get(), mschatpr::listdone::kMembers);
    EXPECT_EQ(room.m_nStage, 2) << "a room without a topic of its own";

    AddMember(channel.get(), "park");
    EXPECT_NE(History(room).find(KO("'park'님이 들어오셨습니다.")), std::string::npos);
    Fire(event::kRemoveMember, EventArgs().Add(channel.get()).Add("_lee_"));
    EXPECT_NE(History(room).find(KO("'lee'님이 나가셨습니다.")), std::string::npos);
    EXPECT_EQ(room.m_lstMember.FindMember("lee"), -1);

    Forget();
    State(channel.get(), 0);
    EXPECT_EQ(TabTexts().size(), 2u);
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(host->log, (std::vector<std::string>{"1:0"}));
    EXPECT_EQ(fake.discarded(), (std::vector<std::int32_t>{channel->number}));
    EXPECT_EQ(fake.CallsOf(Kind::Control, dispid::kListChannels).size(), 1u)
        << "a fresh room listing";
    EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(room.m_lstMember.GetItemCount(), 0);
    EXPECT_FALSE(room.IsWindowVisible());
}

// The creator pushes its topic when the room opens, waits for the first topic report
// (shown nowhere) and shows the reports after it. The first report is mostly that push
// come back: pushing again then would only put the topic of creation back over one the
// host set meanwhile.
TEST_F(MembershipEventsTest, ACreatedRoomsTopicAndEntryStage) {
    Ref<FakeObject> channel = CreateRoom("my_room", KO("잡담"));
    CRoom& room = RoomOf(channel.get());
    auto pushes = [&] {
        return fake.CallsOf(Kind::Channel, dispid::kChangeChannelProperty).size();
    };
    EXPECT_EQ(pushes(), 1u);
    EXPECT_EQ(TabTexts().back(), "my room") << "the title comes from the channel name";
    EXPECT_EQ(host->log.back(), "1:2");
    EXPECT_EQ(room.m_strRoomName, "my_room");

    auto topicReport = [&](const std::string& topic) {
        Fire(event::kChannelPropertyChanged, EventArgs()
                                                 .Add(channel.get())
                                                 .Add("")
                                                 .Add("Topic")
                                                 .Add(Variant())
                                                 .Add(Variant::Text(topic)));
    };
    ListingDone(channel.get(), mschatpr::listdone::kMembers);
    EXPECT_EQ(room.m_nStage, 1);
    topicReport(KO("잡담"));
    EXPECT_EQ(pushes(), 1u) << "the channel holds the room's topic already";
    EXPECT_EQ(room.m_nStage, 2);
    EXPECT_EQ(History(room).find(KO("대화방 주제가")), std::string::npos);
    topicReport(KO("새 주제"));
    EXPECT_EQ(pushes(), 1u);
    EXPECT_NE(History(room).find(KO("대화방 주제가 '새 주제'로 변경되었습니다.")),
              std::string::npos);

    // A report without text, or of another property, changes nothing.
    const std::string before = History(room);
    Fire(event::kChannelPropertyChanged,
         EventArgs().Add(channel.get()).Add("").Add("Topic").Add(Variant()).Add(Variant(5)));
    Fire(
        event::kChannelPropertyChanged,
        EventArgs().Add(channel.get()).Add("").Add("Modes").Add(Variant()).Add(Variant::Text("x")));
    EXPECT_EQ(History(room), before);
    EXPECT_EQ(pushes(), 1u);
}

// A first report that is not the room's own topic is answered by pushing it again.
TEST_F(MembershipEventsTest, AFirstTopicReportOtherThanTheRoomsOwnIsAnsweredByPushingIt) {
    Ref<FakeObject> channel = CreateRoom("mine", KO("잡담"));
    CRoom& room = RoomOf(channel.get());
    ListingDone(channel.get(), mschatpr::listdone::kMembers);
    Fire(event::kChannelPropertyChanged,
         EventArgs().Add(channel.get()).Add("").Add("Topic").Add(Variant()).Add(Variant::Text("")));
    const auto pushes = fake.CallsOf(Kind::Channel, dispid::kChangeChannelProperty);
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[1].args[1], Variant::Text(KO("잡담")));
    EXPECT_EQ(room.m_nStage, 2);
    EXPECT_EQ(History(room).find(KO("대화방 주제가")), std::string::npos);
}

TEST_F(MembershipEventsTest, ATopicReportBeforeTheMembersAreKnownPushesTheRoomsOwn) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    CRoom& room = RoomOf(channel.get());
    Fire(event::kChannelPropertyChanged, EventArgs()
                                             .Add(channel.get())
                                             .Add("")
                                             .Add("Topic")
                                             .Add(Variant())
                                             .Add(Variant::Text("theirs")));
    const auto pushes = fake.CallsOf(Kind::Channel, dispid::kChangeChannelProperty);
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].args[1], Variant::Text(""));
    EXPECT_EQ(room.m_nStage, 1);
}

// The closed room's tab is found by the slot it carries, whatever its text; a room that
// never had a tab leaves the view where it is.
TEST_F(MembershipEventsTest, ClosingFindsTheTabByItsSlot) {
    const std::string longName = "#" + std::string(45, 'n');
    const struct {
        const char* name;
        bool create;
        std::string nameOrChannel;
    } cases[] = {
        {"created with an underscore", true, "my_room"},
        {"joined, longer than a tab text", false, longName},
        {"joined, Hangul", false, "#" + KO("우리_방")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<FakeObject> other = OpenRoom("#other");
        Ref<FakeObject> channel =
            c.create ? CreateRoom(c.nameOrChannel) : OpenRoom(c.nameOrChannel);
        ctrl->SelectTab(2);  // the other room is shown, not this one
        Forget();
        State(channel.get(), 0);
        EXPECT_EQ(TabTexts(),
                  (std::vector<std::string>{KO("대화방 목록"), KO("사용자 목록"), "other"}));
        EXPECT_EQ(Selected(), 0);
        EXPECT_EQ(host->log, (std::vector<std::string>{"1:0"}));
        EXPECT_EQ(Slots(), (std::vector<std::string>{other->name(), "", ""}));
        State(other.get(), 0);
        EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
    }
}

TEST_F(MembershipEventsTest, ARefusedEntryLeavesTheUserInTheirRoom) {
    Ref<FakeObject> lobby = OpenRoom("#lobby");
    ctrl->JoinChannel("#full", "");
    Ref<FakeObject> refused = fake.channels().back();
    Forget();
    // As the component reports it: the error, then the channel closed.
    fake.Fire(event::kChannelError, EventArgs()
                                        .Add(refused.get())
                                        .Add(std::int32_t{code::kChannelFull})
                                        .Add("Cannot join '#full': the channel is full"));
    State(refused.get(), 0);
    EXPECT_EQ(
        Boxes(),
        (std::vector<std::string>{Box(KO("채널 에러"), KO("대화방 'full'은(는) 만원입니다."))}));
    EXPECT_EQ(Selected(), 2);
    EXPECT_TRUE(RoomOf(lobby.get()).IsWindowVisible());
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(fake.discarded(), (std::vector<std::int32_t>{refused->number}));
    EXPECT_EQ(Slots(), (std::vector<std::string>{lobby->name(), "", ""}));
}

TEST_F(MembershipEventsTest, ClosingWhenTheComponentKeepsTheObject) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    Forget();
    fake.FailCall(Kind::Maker, dispid::kRemoveChannel, KO("지울 수 없음"));
    State(channel.get(), 0);
    EXPECT_EQ(Boxes(),
              (std::vector<std::string>{Box("CConfabCtrl::OnChannelState", KO("지울 수 없음"))}));
    EXPECT_EQ(TabTexts().size(), 2u);
    EXPECT_EQ(Slots(), (std::vector<std::string>{channel->name(), "", ""}));

    // Other states, and channels of no room, change nothing.
    fake.ClearScripts();
    Ref<FakeObject> open = OpenRoom("#open");
    Forget();
    for (std::int32_t state : {1, 3, -1}) {
        State(open.get(), state);
    }
    State(fake.NewChannel().get(), 0);
    EXPECT_EQ(TabTexts().size(), 3u);
    EXPECT_TRUE(host->log.empty());
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
}

// The connection is lost with rooms open: the component closes each of them and is no
// longer connected when the control asks for the room list on the way. The loss itself
// is told once (its error event); the closes add no box of their own. A listing that
// fails for another reason still says so.
TEST_F(MembershipEventsTest, RoomsClosedByALostConnectionAddNoBoxes) {
    const std::string notConnected = KO("서버에 접속되어 있지 않습니다.");
    // 3025: not connected; 3152: another refusal of the listing.
    struct Case {
        std::uint16_t code;
        std::vector<std::string> boxes;
    };
    const Case cases[] = {
        {code::kNotConnected, {Box(KO("에러"), KO("접속이 끊어졌습니다"))}},
        {code::kBadArgument,
         {Box(KO("에러"), KO("접속이 끊어졌습니다")), Box("List Channels", notConnected),
          Box("List Channels", notConnected)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Ref<FakeObject> one = OpenRoom("#one");
        Ref<FakeObject> two = OpenRoom("#two");
        Forget();
        fake.FailCall(Kind::Control, dispid::kListChannels, notConnected, c.code);
        fake.Fire(event::kError, EventArgs()
                                     .Add(std::int32_t{code::kServerRefused})
                                     .Add(KO("접속이 끊어졌습니다"))
                                     .Add(Variant()));
        fake.Fire(event::kChannelState,
                  EventArgs().Add(one.get()).Add(mschatpr::channelstate::kClosed));
        fake.Fire(event::kChannelState,
                  EventArgs().Add(two.get()).Add(mschatpr::channelstate::kClosed));
        Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kDisconnected));
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_EQ(TabTexts().size(), 2u);
        EXPECT_EQ(Selected(), 0);
        EXPECT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
        EXPECT_EQ(ctrl->m_lstChannel.GetItemCount(), 0);
        fake.ClearScripts();
    }
}

// An arriving member wears the crown exactly when bit 0x100 of "Modes" is set, whatever
// the other bits say.
TEST_F(MembershipEventsTest, AnArrivalsIconFollowsTheHostBitAlone) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    CMemberListCtrl& members = RoomOf(channel.get()).m_lstMember;
    const struct {
        const char* nickname;
        std::int32_t modes;
        bool host;
    } cases[] = {
        {"none", 0, false},          {"host", 0x100, true},
        {"gaveaway", 0x200, false},  {"both", 0x300, true},
        {"low", 0x1, false},         {"higher", 0x400, false},
        {"lowbyte", 0xFF, false},    {"allbuthost", ~std::int32_t{0x100}, false},
        {"hostandlow", 0x101, true}, {"allbits", -1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nickname);
        AddMember(channel.get(), c.nickname, c.modes);
        const int row = members.FindMember(c.nickname);
        ASSERT_GE(row, 0);
        EXPECT_EQ(members.GetRowImage(row),
                  c.host ? CMemberListCtrl::kHostImage : CMemberListCtrl::kMemberImage);
    }
}

// After a lost connection the component enters the rooms again and reports each open
// once more: the room keeps its tab, its place among the tabs and its history, says it is
// back, and takes its members and rights afresh. The host hears of host rights gone only
// for the room it shows.
TEST_F(MembershipEventsTest, ARoomOpenedAgainAfterALostConnectionKeepsItsTabAndHistory) {
    struct Case {
        const char* what;
        int shown;  // the tab shown when the rooms are back
        std::vector<std::string> fired;
    };
    const Case cases[] = {
        {"the room list shown", 0, {}},
        {"the room we were host of shown", 2, {"1:3"}},
        {"the other room shown", 3, {}},
    };
    const std::string back = KO("서버와의 연결이 끊어졌다가 다시 들어왔습니다.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<FakeObject> ours = CreateRoom("ours", KO("잡담"));
        Ref<FakeObject> theirs = OpenRoom("#theirs");
        CRoom& own = RoomOf(ours.get());
        CRoom& other = RoomOf(theirs.get());
        for (FakeObject* channel : {ours.get(), theirs.get()}) {
            AddMember(channel, "kim", channel == theirs.get() ? 0x100 : 0);
            ListingDone(channel, mschatpr::listdone::kMembers);
            Fire(event::kMessage, EventArgs()
                                      .Add(channel)
                                      .Add("_kim_")
                                      .Add(std::int32_t{0})
                                      .AddByRef(Variant::Text(KO("안녕")))
                                      .Add(Variant())
                                      .Add(Variant()));
        }
        ASSERT_TRUE(own.IsHost());
        const std::string ownBefore = History(own);
        const std::string otherBefore = History(other);
        const auto tabs = TabTexts();

        // Lost, then logged in again: the rooms wait in their tabs.
        Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kDisconnected));
        Fire(event::kConnectionState, EventArgs().Add(mschatpr::state::kLoggedIn));
        EXPECT_EQ(TabTexts(), tabs);
        ctrl->SelectTab(c.shown);
        Forget();
        Fire(event::kChannelState, EventArgs().Add(ours.get()).Add(mschatpr::channelstate::kOpen));
        Fire(event::kChannelState,
             EventArgs().Add(theirs.get()).Add(mschatpr::channelstate::kOpen));
        EXPECT_EQ(TabTexts(), tabs);
        EXPECT_EQ(Selected(), c.shown) << "coming back shows no other tab";
        EXPECT_EQ(host->log, c.fired);
        EXPECT_TRUE(fake.CallsOf(Kind::Channel, dispid::kChangeChannelProperty).empty())
            << "no topic pushed on the way";
        EXPECT_EQ(History(own), ownBefore + back + "\n");
        EXPECT_EQ(History(other), otherBefore + back + "\n");
        const auto runs = own.m_edtHistory.GetRuns();
        ASSERT_GE(runs.size(), 2u);
        EXPECT_EQ(runs[runs.size() - 2], (ui::CTextRun{back, CHistoryEdit::kEventColour}));
        for (CRoom* room : {&own, &other}) {
            EXPECT_EQ(room->m_lstMember.GetItemCount(), 0);
            EXPECT_FALSE(room->IsHost());
            EXPECT_EQ(room->m_nStage, 0);
        }
        EXPECT_EQ(own.m_strRoomName, "ours");
        EXPECT_TRUE(own.m_strRoomTopic.empty()) << "its topic is the channel's from now on";

        // The members as for a join: silently, then arrivals told; our rights when given.
        AddMember(ours.get(), "me", 0x100);
        AddMember(ours.get(), "kim");
        ListingDone(ours.get(), mschatpr::listdone::kMembers);
        EXPECT_EQ(own.m_nStage, 2);
        EXPECT_EQ(History(own), ownBefore + back + "\n");
        AddMember(ours.get(), "park");
        EXPECT_NE(History(own).find(KO("'park'님이 들어오셨습니다.")), std::string::npos);
        Forget();
        Modes(ours.get(), "me", 0x100);
        EXPECT_TRUE(own.IsHost());
        // Rights given back are told only while their room is shown.
        EXPECT_EQ(host->log,
                  c.shown == 2 ? std::vector<std::string>{"1:2"} : std::vector<std::string>{});
        EXPECT_EQ(own.m_lstMember.GetItemCount(), 3);
        ExpectNoErrors();
        Fire(event::kChannelState,
             EventArgs().Add(ours.get()).Add(mschatpr::channelstate::kClosed));
        Fire(event::kChannelState,
             EventArgs().Add(theirs.get()).Add(mschatpr::channelstate::kClosed));
        ASSERT_EQ(Slots(), (std::vector<std::string>{"", "", ""}));
    }
}

TEST_F(MembershipEventsTest, AMemberWhoseModesCannotBeReadIsNotAdded) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    Forget();
    Fire(event::kAddMember, EventArgs().Add(channel.get()).Add("_kim_").Add(Items({}).get()));
    ASSERT_EQ(runner.MessageBoxes().size(), 1u);
    EXPECT_EQ(runner.MessageBoxes()[0].caption, "OnAddMemberMschatpr");
    EXPECT_EQ(RoomOf(channel.get()).m_lstMember.GetItemCount(), 0);
    EXPECT_TRUE(fake.CallsOf(Kind::Channel, dispid::kQueryMemberProperty).empty());

    // A user-id request that fails counts as a failure of the same block.
    fake.FailCall(Kind::Channel, dispid::kQueryMemberProperty, "no such member", 0, 1);
    AddMember(channel.get(), "lee");
    EXPECT_EQ(Boxes().back(), Box("OnAddMemberMschatpr", "no such member"));
    EXPECT_EQ(RoomOf(channel.get()).m_lstMember.GetItemCount(), 0);

    // A user-id answer without its nickname changes nothing.
    AddMember(channel.get(), "park");
    Fire(event::kMemberProperty,
         EventArgs().Add(channel.get()).Add(Items({{"UserName", Variant::Text("p")}}).get()));
    EXPECT_EQ(Boxes().back().rfind("OnAddMemberMschatpr", 0), 0u);
    EXPECT_EQ(RoomOf(channel.get()).m_lstMember.GetItemText(0, 1), "");
}

TEST_F(MembershipEventsTest, ModesOfTheLocalUserAndOfOthers) {
    const struct {
        const char* name;
        std::string who;
        bool hostBefore;
        std::int32_t modes;
        std::vector<std::string> fired;
        bool hostAfter;
        bool newHostLine;
    } cases[] = {
        {"me, made host", "me", false, 0x100, {"1:2"}, true, true},
        {"me, gave rights away", "me", true, 0x200, {"1:3"}, false, false},
        {"me, host again", "me", true, 0x100, {}, true, true},
        // The host hears 3 first; the room then keeps its host, as bit 0x100 wins there.
        {"me, both bits while host", "me", true, 0x300, {"1:3"}, true, true},
        {"me, both bits", "me", false, 0x300, {"1:2"}, true, true},
        {"me, nothing", "me", true, 0, {}, true, false},
        {"me, given away while not host", "me", false, 0x200, {}, false, false},
        {"another member made host", "kim", false, 0x100, {}, false, true},
        {"another member, while I am host", "kim", true, 0x200, {}, true, false},
    };
    // The host hears of the rights only while the room is shown: with the room list or
    // another room's tab shown it would take them for that view's. The room itself
    // changes either way.
    const struct {
        const char* name;
        int tab;  // -1: the room's own tab
        bool told;
    } views[] = {
        {"the room shown", -1, true},
        {"the room list shown", 0, false},
        {"another room shown", 2, false},
    };
    for (const auto& view : views) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(view.name) + ", " + c.name);
            Ref<FakeObject> other = OpenRoom("#other");
            Ref<FakeObject> channel = OpenRoom("#lobby");
            CRoom& room = RoomOf(channel.get());
            AddMember(channel.get(), "me");
            AddMember(channel.get(), "kim");
            room.m_bHost = c.hostBefore;
            ctrl->SelectTab(view.tab == -1 ? 3 : view.tab);
            Forget();
            Modes(channel.get(), c.who, c.modes);
            EXPECT_EQ(host->log, view.told ? c.fired : std::vector<std::string>{});
            EXPECT_EQ(room.IsHost(), c.hostAfter);
            EXPECT_EQ(History(room).find(c.who + KO("'님이 새로운 방장이 되었습니다.")) !=
                          std::string::npos,
                      c.newHostLine);
            // Switching to the room tells the host the rights as they now stand.
            Forget();
            ctrl->SelectTab(3);
            EXPECT_EQ(host->log, (std::vector<std::string>{c.hostAfter ? "1:2" : "1:3"}));
            State(channel.get(), 0);
            State(other.get(), 0);
        }
    }
}

TEST_F(MembershipEventsTest, RenamesKicksAndTheLocalUserKicked) {
    Ref<FakeObject> channel = OpenRoom("#lobby");
    CRoom& room = RoomOf(channel.get());
    AddMember(channel.get(), "kim");
    AddMember(channel.get(), "lee");
    ListingDone(channel.get(), mschatpr::listdone::kMembers);
    auto rename = [&](const std::string& from, Variant to) {
        Fire(event::kMemberPropertyChanged, EventArgs()
                                                .Add(channel.get())
                                                .Add(from)
                                                .Add("")
                                                .Add("Nickname")
                                                .Add(Variant())
                                                .Add(std::move(to)));
    };
    rename("_kim_", Variant::Text(KO("_김_")));
    EXPECT_NE(History(room).find(KO("'kim'님이 '김'(으)로 대화명을 변경했습니다.")),
              std::string::npos);
    EXPECT_GE(room.m_lstMember.FindMember(KO("김")), 0);
    const std::string before = History(room);
    rename("_lee_", Variant(3));
    EXPECT_EQ(History(room), before);
    EXPECT_GE(room.m_lstMember.FindMember("lee"), 0);

    // Another member kicked: a line, and the row stays until the departure.
    Fire(event::kKickMember,
         EventArgs().Add(channel.get()).Add("_lee_").Add("_boss_").Add(KO("도배")));
    EXPECT_NE(History(room).find(KO("'lee'님은 '도배'와 같은 사유로 추방당했습니다.")),
              std::string::npos);
    EXPECT_GE(room.m_lstMember.FindMember("lee"), 0);
    EXPECT_TRUE(runner.MessageBoxes().empty());

    // The local user kicked with a reason: dialog 210; without one, a message box. The
    // room stays open either way.
    runner.ExpectDialog(IDD_KICKED, {step::Inspect([](ui::CDialogDriver& d) {
                                         EXPECT_EQ(d.Text(IDC_KICKED_MESSAGE),
                                                   KO(" 'boss'님이 당신을 추방하였습니다."));
                                         EXPECT_EQ(d.Text(IDC_KICKED_REASON), KO("욕설"));
                                     }),
                                     step::Click(ui::IDOK)});
    Fire(event::kKickMember,
         EventArgs().Add(channel.get()).Add("_me_").Add("_boss_").Add(KO("욕설")));
    Fire(event::kKickMember, EventArgs().Add(channel.get()).Add("_me_").Add("_boss_").Add(""));
    ExpectNoErrors();
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(
        Boxes(),
        (std::vector<std::string>{Box(KO("추방"), KO(" 'boss'님이 당신을 추방하였습니다."))}));
    EXPECT_EQ(Slots()[0], channel->name());
    EXPECT_EQ(TabTexts().size(), 3u);
}

}  // namespace
}  // namespace eventstest
