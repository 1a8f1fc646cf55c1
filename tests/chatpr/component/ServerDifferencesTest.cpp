// Where the servers differ: what one sends and another does not (a LIST bracket, message
// tags, trailing blanks, an ERROR before closing), and what one numeric means on each. A
// raw-socket client is the ordinary user, as in the other component tests.
#include <gtest/gtest.h>

#include <map>

#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "tests/chatpr/component/ComponentFixture.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;

INSTANTIATE_TEST_SUITE_P(Kinds, EveryServer, ::testing::ValuesIn(confab::test::kAllServerKinds),
                         KindLabel);

// The servers that refuse Hangul nicknames and know a registered-only room (+R).
class PlainServers : public EveryServer {};

INSTANTIATE_TEST_SUITE_P(Kinds, PlainServers,
                         ::testing::Values(ServerKind::Ngircd, ServerKind::Hybrid), KindLabel);

// A room listing as the peer saw it, by room name.
std::map<std::string, Event> ListRooms(Peer& p) {
    p.rec()->Clear();
    p.driver().InvokeMethod(dispid::kListChannels, p.NewItems());
    std::map<std::string, Event> rooms;
    if (!p.rec()->WaitFor(event::kListDone,
                          [](const Event& e) { return e.IntAt(1) == listdone::kChannels; })) {
        return rooms;
    }
    for (const auto& e : p.rec()->Of(event::kChannelProperty)) {
        rooms.emplace(e.ItemText(1, "Name"), e);
    }
    return rooms;
}

TEST_P(EveryServer, AListingTakesModesFromTheServerNeverFromATopic) {
    // ngIRCd's LIST has no mode bracket: a topic that looks like one is only a topic.
    std::string room = Unique("#forged");
    RawIrcClient op;
    ASSERT_TRUE(RawJoin(op, Plain("forger"), room));
    op.sendLine("TOPIC " + room + " :[+kl x 9] hello");
    ASSERT_TRUE(RawLine(op, " TOPIC " + room));

    Peer& viewer = LoggedIn(Nick("viewer"));
    auto rooms = ListRooms(viewer);
    ASSERT_TRUE(rooms.count(room));
    const Event& e = rooms.at(room);
    EXPECT_EQ(e.ItemText(1, "Topic"), "[+kl x 9] hello");
    EXPECT_EQ(e.ItemInt(1, "Modes"), mschatpr::channel::kPublic);
    EXPECT_EQ(e.ItemInt(1, "MaxMemberCount"), -1);
    EXPECT_EQ(e.ItemInt(1, "MemberCount"), 1);
}

TEST_P(EveryServer, AMemberListsItsOwnRoomWithItsKindAndCapacity) {
    // hybrid's bracket names the modes without their arguments ("[+ntlk]"); a member knows
    // the capacity from the channel's own MODE reply.
    std::string room = Unique("#seats");
    Peer& host = LoggedIn(Nick("seats"));
    ASSERT_TRUE(host.CreateAndWait(room, "pw", mschatpr::channel::kCreatePrivate, 7));
    auto rooms = ListRooms(host);
    ASSERT_TRUE(rooms.count(room));
    EXPECT_EQ(rooms.at(room).ItemInt(1, "Modes"), 1);
    EXPECT_EQ(rooms.at(room).ItemInt(1, "MaxMemberCount"), 7);

    // Joined rather than made: the capacity comes from the MODE reply after the join.
    std::string other = Unique("#seats");
    RawIrcClient op;
    ASSERT_TRUE(RawJoin(op, Plain("seatop"), other));
    op.sendLine("MODE " + other + " +l 5");
    ASSERT_TRUE(RawLine(op, " MODE " + other + " "));
    ASSERT_TRUE(host.JoinAndWait(other));
    rooms = ListRooms(host);
    ASSERT_TRUE(rooms.count(other));
    EXPECT_EQ(rooms.at(other).ItemInt(1, "Modes"), mschatpr::channel::kPublic);
    EXPECT_EQ(rooms.at(other).ItemInt(1, "MaxMemberCount"), 5);
}

TEST_P(EveryServer, ANoteWithEmptyLinesArrivesWholeAtOnce) {
    // ngIRCd trims trailing blanks, so an empty part's "[i/n] " comes back as "[i/n]".
    std::string a = Nick("blank_a");
    std::string b = Nick("blank_b");
    Peer& pa = LoggedIn(a);
    Peer& pb = LoggedIn(b);
    const std::vector<std::string> notes = {
        "first\r\n\r\nthird",
        "\r\nsecond",
        "first\r\n",
        "one\r\n\r\n\r\nfour\r\n",
    };
    for (const std::string& text : notes) {
        SCOPED_TRACE(text);
        pb.rec()->Clear();
        pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                 Variant::Text(text), Variant::Text(b), Variant());
        auto note = pb.rec()->WaitFor(event::kPrivateMessage);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->TextAt(0), a);
        EXPECT_EQ(note->TextAt(2), text);
    }
    // Nothing was left over to come later: the next note is the next event.
    pb.rec()->Clear();
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text("after"), Variant::Text(b), Variant());
    auto after = pb.rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->TextAt(2), "after");
    EXPECT_EQ(pb.rec()->Count(event::kPrivateMessage), 1u);
}

TEST_P(EveryServer, AServerThatEndsWithoutAWordIsReportedAsALostConnection) {
    // hybrid says only a NOTICE on SIGTERM, and a killed server says nothing at all.
    const std::vector<std::pair<const char*, void (IrcServer::*)()>> ends = {
        {"terminated", &IrcServer::stop},
        {"killed", &IrcServer::kill},
    };
    for (const auto& [how, end] : ends) {
        SCOPED_TRACE(how);
        auto own = IrcServer::Make(kind());
        ASSERT_TRUE(own->start()) << own->lastError();
        Peer& p = NewPeer();
        ASSERT_TRUE(p.Login(*own, Nick("lost")));
        auto ch = p.CreateAndWait(Unique("#lost"));
        ASSERT_TRUE(ch);
        std::size_t from = p.rec()->events().size();
        ((*own).*end)();
        ASSERT_TRUE(p.rec()->WaitFor(event::kConnectionState,
                                     [](const Event& e) { return e.IntAt(0) == 0; }));
        // The room stays ours, to be entered again at the next login. What the server said
        // on its way down (hybrid's and ngIRCd's notices) shows in the room first.
        std::vector<automation::DispId> ids = p.rec()->IdsSince(from);
        std::erase(ids, event::kMessage);
        EXPECT_EQ(ids, (std::vector<automation::DispId>{event::kError, event::kConnectionState}));
        EXPECT_EQ(automation::DispatchDriver(ch).GetProperty(dispid::kChannelState).ToI4(), 2);
        auto errors = p.rec()->Of(event::kError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].IntAt(0), code::kServerRefused);
        EXPECT_FALSE(errors[0].TextAt(1).empty());
    }
}

// `pad` ASCII bytes, then Hangul (CP949) up to `wireBytes` bytes in UTF-8.
std::string LongHangul(std::size_t pad, std::size_t wireBytes) {
    static const char* const kSyllables[] = {"가", "나", "다", "라", "마", "바", "사",
                                             "아", "자", "차", "카", "타", "파", "하"};
    std::string text(pad, 'x');
    for (std::size_t i = 0; pad + 3 * (i + 1) <= wireBytes; ++i) {
        text += Ko(kSyllables[i % std::size(kSyllables)]);
    }
    return text;
}

// What the component showed of a text the server cut: a good part of its beginning, whole
// characters only, then at most the server's own "[CUT]".
::testing::AssertionResult ShownAsCut(std::string shown, const std::string& sent) {
    if (shown.ends_with("[CUT]")) {
        shown.resize(shown.size() - 5);
    }
    if (shown.size() < 100 || shown.size() >= sent.size() ||
        sent.compare(0, shown.size(), shown) != 0) {
        return ::testing::AssertionFailure() << "shown: " << shown;
    }
    return ::testing::AssertionSuccess();
}

// Every server cuts long texts at a byte limit of its own (a relayed line at 510 bytes,
// TOPICLEN, KICKLEN, a kill's reason), wherever a character falls; ngIRCd puts "[CUT]"
// after a line it cut. Three paddings put the cut on each byte of a character.
TEST_P(EveryServer, HangulThatTheServerCutInsideACharacterStaysHangul) {
    std::string room = Unique("#cut");
    RawIrcClient op;
    ASSERT_TRUE(RawJoin(op, Plain("cutter"), room));
    Peer& p = LoggedIn(Nick("reader"));
    auto ch = p.JoinAndWait(room);
    ASSERT_TRUE(ch);
    RawIrcClient victim;
    std::string victimNick = Plain("victim");
    ASSERT_TRUE(RawJoin(victim, victimNick, room));
    ASSERT_TRUE(p.rec()->WaitFor(
        event::kAddMember, [&](const Event& e) { return e.TextAt(1) == Wrapped(victimNick); }));
    for (std::size_t pad : {0, 1, 2}) {
        SCOPED_TRACE("padding " + std::to_string(pad));
        const std::string say = "PRIVMSG " + room + " :";
        std::string text = LongHangul(pad, 510 - say.size());
        p.rec()->Clear();
        op.sendLine(say + text::Cp949ToUtf8(text));
        auto line = p.rec()->WaitFor(event::kMessage);
        ASSERT_TRUE(line);
        EXPECT_TRUE(ShownAsCut(line->TextAt(3), text)) << "message";

        const std::string set = "TOPIC " + room + " :";
        text = LongHangul(pad, 510 - set.size());
        p.rec()->Clear();
        op.sendLine(set + text::Cp949ToUtf8(text));
        auto topic = p.rec()->WaitFor(event::kChannelPropertyChanged);
        ASSERT_TRUE(topic);
        EXPECT_TRUE(ShownAsCut(topic->TextAt(4), text)) << "topic";

        const std::string kick = "KICK " + room + " " + victimNick + " :";
        text = LongHangul(pad, 510 - kick.size());
        p.rec()->Clear();
        op.sendLine(kick + text::Cp949ToUtf8(text));
        auto kicked = p.rec()->WaitFor(event::kKickMember);
        ASSERT_TRUE(kicked);
        EXPECT_TRUE(ShownAsCut(kicked->TextAt(3), text)) << "kick reason";
        victim.sendLine("JOIN " + room);
        ASSERT_TRUE(p.rec()->WaitFor(
            event::kAddMember, [&](const Event& e) { return e.TextAt(1) == Wrapped(victimNick); }));
    }

    // A kill's reason ends the killed user's connection in the server's ERROR, which is
    // what the user reads of it.
    op.sendLine(std::string("OPER ") + IrcServer::kOperName + " " + Server().operPassword());
    ASSERT_TRUE(RawLine(op, " 381 "));
    for (std::size_t pad : {0, 1, 2}) {
        SCOPED_TRACE("kill, padding " + std::to_string(pad));
        std::string nick = Nick("killed");
        Peer& killed = LoggedIn(nick);
        const std::string kill = "KILL " + OnIrc(nick) + " :";
        std::string text = LongHangul(pad, 510 - kill.size());
        op.sendLine(kill + text::Cp949ToUtf8(text));
        auto error = killed.rec()->WaitFor(event::kError);
        ASSERT_TRUE(error);
        // The server's words around the reason: the longest beginning of it in there.
        const std::string& said = error->TextAt(1);
        std::size_t at = said.find(text.substr(0, 60));
        ASSERT_NE(at, std::string::npos) << said;
        std::size_t shown = 0;
        while (at + shown < said.size() && shown < text.size() && said[at + shown] == text[shown]) {
            ++shown;
        }
        EXPECT_GE(shown, 100u) << said;
        EXPECT_EQ(said.find('?', at), std::string::npos) << said;
    }
}

TEST_P(PlainServers, AHangulNicknameIsRefusedWith3105AndAnotherOneLogsIn) {
    const std::string hangul = Ko("_김철수") + Unique("") + "_";
    Peer& p = NewPeer();
    p.AskLogin(ServerAddress(Server()), hangul);
    ASSERT_TRUE(
        p.rec()->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 2; }));
    auto errors = p.rec()->Of(event::kError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].IntAt(0), code::kBadNickname);
    const std::string onIrc = OnIrc(hangul);
    EXPECT_NE(errors[0].TextAt(1).find("'" + onIrc + "'"), std::string::npos)
        << errors[0].TextAt(1);

    // The control asks for another nickname and logs in again with it.
    std::string plain = Nick("retry");
    p.AskLogin(ServerAddress(Server()), plain);
    ASSERT_TRUE(
        p.rec()->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 4; }));
    std::vector<int> states;
    for (const auto& e : p.rec()->Of(event::kConnectionState)) {
        states.push_back(e.IntAt(0));
    }
    EXPECT_EQ(states, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_TRUE(p.CreateAndWait(Unique("#retried")));
}

TEST_P(PlainServers, ARegisteredOnlyRoomIsRefusedInTheServersWordsNotAsFull) {
    // ngIRCd refuses +R with 471, the numeric of a full room.
    std::string room = Unique("#reg");
    RawIrcClient op;
    ASSERT_TRUE(RawJoin(op, Plain("regop"), room));
    op.sendLine("MODE " + room + " +R");
    ASSERT_TRUE(RawLine(op, " MODE " + room + " "));
    Peer& p = LoggedIn(Nick("unreg"));
    auto ch = p.NewChannel();
    DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text(room), Variant::Text(""));
    auto err = p.rec()->WaitFor(event::kChannelError);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->IntAt(1), code::kChannelRefused);
    EXPECT_NE(err->TextAt(2).find("egistered"), std::string::npos) << err->TextAt(2);
    EXPECT_TRUE(p.rec()->WaitFor(event::kChannelState, [&](const Event& e) {
        return IsChannel(e, 0, ch) && e.IntAt(1) == 0;
    }));
}

class OnNgircd : public Component {
protected:
    ServerKind kind() const override { return ServerKind::Ngircd; }
};

// ngIRCd's local rooms begin with "&": listed under that name, the one entered from the
// list is the room where its members are, never a new "#" room.
TEST_F(OnNgircd, ARoomOfAnotherChannelTypeIsListedAndEnteredAsItIs) {
    const std::string local = "&" + Unique("local");
    RawIrcClient bob;
    std::string bobNick = Plain("bob");
    ASSERT_TRUE(RawJoin(bob, bobNick, local));
    Peer& kim = NewPeer();
    std::string kimNick = Nick("kim");
    ASSERT_TRUE(kim.Login(Server(), kimNick));
    auto rooms = ListRooms(kim);
    ASSERT_EQ(rooms.count("#" + local), 1u);

    auto ch = kim.JoinAndWait("#" + local);
    ASSERT_TRUE(ch);
    EXPECT_TRUE(RawLine(bob, " JOIN :" + local));
    EXPECT_TRUE(kim.rec()->Count(event::kAddMember) >= 2);
    DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                    Variant::Text("here"), Variant(), Variant());
    EXPECT_TRUE(RawLine(bob, " PRIVMSG " + local + " :here"));
    DispatchDriver(ch).InvokeMethod(dispid::kLeaveChannel);
    EXPECT_TRUE(RawLine(bob, " PART " + local));
}

// That the user's lines go ahead of the queries still waiting shows against a server that
// holds them (Scripted.TheUsersLinesGoBeforeTheQueriesOfAListingStillWaiting); ngIRCd here
// answers them faster than a test can look.
TEST_F(OnNgircd, AListingWithoutBracketsAsksForEachRoomsModesAndANoteGoesMeanwhile) {
    // Without a bracket each room's modes are asked with MODE, through the paced output.
    constexpr int kRooms = 8;
    const std::string tag = Unique("q");
    RawIrcClient owner;
    std::string ownerNick = Plain("owner");
    ASSERT_TRUE(RawJoin(owner, ownerNick, "#" + tag + "r0"));
    for (int i = 1; i < kRooms; ++i) {
        owner.sendLine("JOIN #" + tag + "r" + std::to_string(i));
    }
    ASSERT_TRUE(
        RawLine(owner, " 366 " + ownerNick + " #" + tag + "r" + std::to_string(kRooms - 1)));

    Peer& lister = NewPeer();
    ASSERT_TRUE(lister.Login(Server(), Nick("lister")));
    auto ours = [&] {
        int n = 0;
        for (const auto& e : lister.rec()->Of(event::kChannelProperty)) {
            n += e.ItemText(1, "Name").starts_with("#" + tag);
        }
        return n;
    };
    lister.driver().InvokeMethod(dispid::kListChannels, lister.NewItems());
    ASSERT_TRUE(WaitUntil([&] { return ours() > 0; }));
    lister.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                 Variant::Text("meanwhile"), Variant::Text(Wrapped(ownerNick)),
                                 Variant());
    ASSERT_TRUE(RawLine(owner, " PRIVMSG " + ownerNick + " :meanwhile"));
    // Every room comes, each with its kind.
    ASSERT_TRUE(lister.rec()->WaitFor(event::kListDone, nullptr, std::chrono::seconds(30)));
    EXPECT_EQ(ours(), kRooms);
    for (const auto& e : lister.rec()->Of(event::kChannelProperty)) {
        if (e.ItemText(1, "Name").starts_with("#" + tag)) {
            EXPECT_EQ(e.ItemInt(1, "Modes"), mschatpr::channel::kPublic) << e.ItemText(1, "Name");
        }
    }
}

}  // namespace
}  // namespace chatpr::test
