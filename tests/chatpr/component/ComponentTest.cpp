// The component against real servers: other components and raw sockets are the other users.
// Tests of EveryServer run on InspIRCd, ngIRCd and ircd-hybrid; those of Component on
// InspIRCd alone (its TLS, links, flood limits, LIST bracket, Hangul nicknames). Events are
// waited for by running the Qt loop until they have come.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "platform/automation/DispatchError.h"
#include "platform/automation/EventQueue.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/ComponentFixture.h"
#include "tests/support/InspircdServer.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;
using automation::DispatchError;
using confab::test::InspircdServer;

constexpr auto kShort = std::chrono::milliseconds(1500);

// Runs each TEST_P of EveryServer once per kind of server, and KindLabel puts the server's name
// into the test's name. A new kind joins by being added to the list.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryServer, ::testing::ValuesIn(confab::test::kAllServerKinds),
                         KindLabel);

// Follows the numbers of the connection state through three logins. A free nickname gives 1, 3, 4.
// A taken one stops at 2, where another nickname is awaited, and goes on to 4 with the same
// connection. A login on top of a finished one reports 0 first.
TEST_P(EveryServer, LoginGoesThroughItsStatesAndANicknameInUseAsksAgain) {
    std::string taken = Nick("kim");
    Peer& first = LoggedIn(taken);
    // All state numbers recorded since the last Clear, in order, so a state reported twice shows
    // up as well.
    auto states = [](Peer& p) {
        std::vector<int> s;
        for (const auto& e : p.rec()->Of(event::kConnectionState)) {
            s.push_back(e.IntAt(0));
        }
        return s;
    };
    EXPECT_EQ(states(first), (std::vector<int>{1, 3, 4}));

    Peer& second = NewPeer();
    second.AskLogin(ServerAddress(Server()), taken);
    // Waits for state 2 by value, as states 1 and 3 come before it.
    ASSERT_TRUE(second.rec()->WaitFor(event::kConnectionState,
                                      [](const Event& e) { return e.IntAt(0) == 2; }));
    auto errors = second.rec()->Of(event::kError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].IntAt(0), code::kNicknameInUse);
    // The name is read from byte 14 of the description up to the next quote. The wording ahead of
    // the name therefore has to keep its length in CP949 bytes.
    EXPECT_EQ(NameAt(errors[0].TextAt(1), 14), taken);
    // The error comes before the state that asks for another nickname.
    auto ids = second.rec()->IdsSince(0);
    // The first error must stand before the last event. If there were none, find would give the
    // end, whose position is not below size - 1, and the check would fail too.
    EXPECT_LT(std::find(ids.begin(), ids.end(), event::kError) - ids.begin(),
              static_cast<long>(ids.size()) - 1);

    // A new login while registering only sends the new nickname.
    std::string other = Nick("kim2");
    second.AskLogin(ServerAddress(Server()), other);
    ASSERT_TRUE(second.rec()->WaitFor(event::kConnectionState,
                                      [](const Event& e) { return e.IntAt(0) == 4; }));
    // No second 1 or 3 after the 2: the connection was kept and just the nickname was sent again.
    EXPECT_EQ(states(second), (std::vector<int>{1, 3, 2, 4}));

    // A login while logged in starts afresh.
    first.rec()->Clear();
    // Clear came first, so the list below holds the second login alone, beginning with the old
    // connection's end.
    ASSERT_TRUE(first.Login(Server(), Nick("kim3")));
    EXPECT_EQ(states(first), (std::vector<int>{0, 1, 3, 4}));
}

// A nickname the server itself refuses leads to state 2 like a taken one, but with another code.
// The description shows the name without the control's underscores: "_bad.nick_" was typed and
// 'bad.nick' is looked for.
TEST_F(Component, AnErroneousNicknameIsRefusedWithTheServersText) {
    Peer& p = NewPeer();
    // A nickname our grammar lets through (a comma would be refused before anything is sent).
    p.AskLogin(ServerAddress(Server()), "_bad.nick_", "t");
    ASSERT_TRUE(
        p.rec()->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 2; }));
    auto errors = p.rec()->Of(event::kError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].IntAt(0), code::kBadNickname);
    // Shown as it stands: the name the server refused, as the user typed it.
    EXPECT_NE(errors[0].TextAt(1).find("'bad.nick'"), std::string::npos) << errors[0].TextAt(1);
}

// Calls every operation of the table on a peer that has not logged in. Each must fail inside the
// call with the same code and a text, and leave no event behind, since the caller has already been
// told by the exception.
TEST_F(Component, EveryOperationThatNeedsAConnectionFailsWith3025WithoutOne) {
    Peer& p = NewPeer();
    // Making a channel object and an items object needs no connection; using them does.
    auto ch = p.NewChannel();
    DispatchDriver c(ch);
    auto items = p.NewItems();
    // The calls are kept as functions so that each one throws inside the loop's try block and not
    // while the table is built.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"95 rooms", [&] { p.driver().InvokeMethod(dispid::kListChannels, items); }},
        {"98 users", [&] { p.driver().InvokeMethod(dispid::kListUsers, items); }},
        {"104 nick", [&] { p.driver().InvokeMethod(dispid::kChangeNickname, std::string("_x_")); }},
        {"108 note",
         [&] {
             p.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                     Variant::Text("hi"), Variant::Text("_x_"), Variant());
         }},
        {"60 create",
         [&] {
             c.InvokeMethod(dispid::kCreateChannel, Variant::Text("#a"), Variant::Text(""),
                            Variant(mschatpr::channel::kCreatePublic), Variant(4));
         }},
        {"61 join",
         [&] { c.InvokeMethod(dispid::kJoinChannel, Variant::Text("#a"), Variant::Text("")); }},
        {"62 leave", [&] { c.InvokeMethod(dispid::kLeaveChannel); }},
        {"63 send",
         [&] {
             c.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text("x"),
                            Variant(), Variant());
         }},
        {"64 invite", [&] { c.InvokeMethod(dispid::kInviteMember, std::string("_x_")); }},
        {"66 user id",
         [&] {
             c.InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"),
                            Variant::Text("_x_"));
         }},
        {"69 kick",
         [&] { c.InvokeMethod(dispid::kKickMember, std::string("_x_"), Variant::Text("r")); }},
        {"71 topic",
         [&] {
             c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                            Variant::Text("t"));
         }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        try {
            call();
            // Reached when the call returned normally. It records the failure and lets the other
            // operations still be tried.
            ADD_FAILURE() << "no failure";
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.wCode(), code::kNotConnected);
            EXPECT_FALSE(e.description().empty());
        }
    }
    // Bad input is refused at once, and the runtime's own failures stand.
    EXPECT_THROW(p.AskLogin("irc://", "_a_", ""), DispatchError);
    // In turn: an address without a host, a nickname with a blank in it, a login with too few
    // arguments and a member id that does not exist. None of them depends on being connected.
    EXPECT_THROW(p.AskLogin("127.0.0.1", "_a b_", ""), DispatchError);
    EXPECT_THROW(p.driver().InvokeMethod(dispid::kLogin, std::string("127.0.0.1")), DispatchError);
    EXPECT_THROW(p.driver().InvokeMethod(77), DispatchError);
    // The refused create and join above left the channel object in its closed state.
    EXPECT_EQ(c.GetProperty(dispid::kChannelState).ToI4(), 0);
    // A refused call posts nothing: once the queue has run dry, nothing has come.
    WaitUntil([] { return automation::EventQueue::Instance().Pending() == 0; });
    EXPECT_TRUE(p.rec()->events().empty());
}

// Numbers identify channel objects towards the control, so one that was given back must not come
// up again for another object: a late call with the old number would otherwise reach the wrong
// room.
TEST_F(Component, ChannelNumbersStayUniqueAndDiscardedObjectsAreGone) {
    Peer& p = NewPeer();
    Ref<automation::Dispatch> maker = p.driver().GetProperty(dispid::kChannels).ToDispatch();
    DispatchDriver m(maker);
    auto a = p.NewChannel();
    auto b = p.NewChannel();
    std::int32_t na = DispatchDriver(a).GetProperty(dispid::kChannelNumber).ToI4();
    std::int32_t nb = DispatchDriver(b).GetProperty(dispid::kChannelNumber).ToI4();
    EXPECT_NE(na, nb);
    m.InvokeMethod(dispid::kRemoveChannel, Variant(na));
    // The number is gone after the first removal, so a second one is an error and not silently
    // accepted.
    EXPECT_THROW(m.InvokeMethod(dispid::kRemoveChannel, Variant(na)), DispatchError);
    auto c = p.NewChannel();
    EXPECT_NE(DispatchDriver(c).GetProperty(dispid::kChannelNumber).ToI4(), na);
    // The maker of channels is one object however often it is asked for, while every request for
    // items gives a new one; sharing those would mix the contents of two queries.
    EXPECT_EQ(p.driver().GetProperty(dispid::kChannels).ToDispatch(), maker);
    EXPECT_NE(p.NewItems(), p.NewItems());
}

// The order matters to the control: the room opens, its members are listed, the list ends, and the
// topic follows. The test then goes on to the user id and to leaving, seen from both sides.
TEST_P(EveryServer, JoiningReportsStateMembersListEndAndTopicInThatOrder) {
    std::string room = "#" + Unique("join");
    std::string hostNick = Nick("host");
    Peer& host = LoggedIn(hostNick);
    auto hostCh = host.CreateAndWait(room);
    ASSERT_TRUE(hostCh);
    DispatchDriver(hostCh).InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                                        Variant::Text("hello all"));
    // Waits until the server has confirmed the topic. The guest would otherwise be able to enter
    // before it is set and get it as a later change.
    ASSERT_TRUE(host.rec()->WaitFor(event::kChannelPropertyChanged));

    std::string guestNick = Nick("guest");
    Peer& guest = LoggedIn(guestNick);
    // The position before the join. Events of the login are kept out of the comparison by it.
    std::size_t from = guest.rec()->events().size();
    auto ch = guest.JoinAndWait(room);
    ASSERT_TRUE(ch);
    ASSERT_TRUE(guest.rec()->WaitFor(event::kChannelPropertyChanged));
    auto ids = guest.rec()->IdsSince(from);
    // The complete list of events for the entry: one state, two members (host and guest), the end
    // of the list and one property change for the topic. Anything in between or twice breaks the
    // equality.
    EXPECT_EQ(ids, (std::vector<automation::DispId>{event::kChannelState, event::kAddMember,
                                                    event::kAddMember, event::kListDone,
                                                    event::kChannelPropertyChanged}));
    const auto& ev = guest.rec()->events();
    EXPECT_EQ(ev[from].IntAt(1), 2);
    std::map<std::string, std::int32_t> modes;
    // The two member events stand right after the state. The server may name the members in either
    // order, so they are collected by nickname and compared afterwards.
    for (std::size_t i = from + 1; i < from + 3; ++i) {
        EXPECT_TRUE(IsChannel(ev[i], 0, ch));
        EXPECT_EQ(ev[i].ItemText(2, "Nickname"), ev[i].TextAt(1));
        // -1 stands for a member object without modes, so a lacking value fails the comparisons
        // below instead of passing as an ordinary member.
        modes[ev[i].TextAt(1)] = ev[i].ItemInt(2, "Modes").value_or(-1);
    }
    EXPECT_EQ(modes[hostNick], mschatpr::member::kHost);
    EXPECT_EQ(modes[guestNick], mschatpr::member::kOrdinary);
    // The end of a list carries the kind of list: 5 for the members of a room, 1 for a listing of
    // users.
    EXPECT_EQ(ev[from + 3].IntAt(1), 5);
    EXPECT_EQ(ev[from + 4].TextAt(2), "Topic");
    EXPECT_EQ(ev[from + 4].TextAt(4), "hello all");

    // The guest asks for the host's user id at once, as the control does on each 116.
    DispatchDriver(ch).InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"),
                                    Variant::Text(hostNick));
    auto hostId = guest.rec()->WaitFor(event::kMemberProperty);
    ASSERT_TRUE(hostId);
    EXPECT_EQ(hostId->ItemText(1, "Nickname"), hostNick);
    EXPECT_NE(hostId->ItemText(1, "UserName").find("tester"), std::string::npos);

    DispatchDriver c(ch);
    EXPECT_EQ(c.GetProperty(dispid::kChannelState).ToI4(), 2);
    EXPECT_EQ(c.GetProperty(dispid::kChannelName).ToCp949(), room);
    // The topic can be read from the channel object too, and must agree with the event.
    EXPECT_EQ(c.GetProperty(dispid::kChannelTopic).ToCp949(), "hello all");

    // The host sees the arrival, asks for the user id and gets it as event 120.
    auto arrived = host.rec()->WaitFor(event::kAddMember,
                                       [&](const Event& e) { return e.TextAt(1) == guestNick; });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->ItemInt(2, "Modes"), mschatpr::member::kOrdinary);
    // The id is known from the arrival, yet the answer is posted, not fired inside the call.
    DispatchDriver(hostCh).InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"),
                                        Variant::Text(guestNick));
    // No event loop runs between the call and this count, so an answer fired within the call would
    // already be seen here. The control could not cope with one before its call has returned in
    // the order it expects.
    EXPECT_EQ(host.rec()->Count(event::kMemberProperty), 0u);
    auto id = host.rec()->WaitFor(event::kMemberProperty);
    ASSERT_TRUE(id);
    EXPECT_TRUE(IsChannel(*id, 0, hostCh));
    EXPECT_EQ(id->ItemText(1, "Nickname"), guestNick);
    EXPECT_NE(id->ItemText(1, "UserName").find("tester"), std::string::npos);

    // Leaving: state 0 for the leaver, a departure for the others.
    c.InvokeMethod(dispid::kLeaveChannel);
    // Matched by object and value, because the same channel has an earlier event of this kind from
    // its opening.
    ASSERT_TRUE(guest.rec()->WaitFor(event::kChannelState, [&](const Event& e) {
        return IsChannel(e, 0, ch) && e.IntAt(1) == 0;
    }));
    EXPECT_EQ(c.GetProperty(dispid::kChannelState).ToI4(), 0);
    ASSERT_TRUE(host.rec()->WaitFor(event::kRemoveMember,
                                    [&](const Event& e) { return e.TextAt(1) == guestNick; }));
}

// On IRC a join makes the room if it is not there, so finding out that a room exists may mean
// entering it. The user must get the error and a closed channel, with state 2 not reported in
// between.
TEST_P(EveryServer, CreatingAChannelThatExistsIs3079AndLeavesNoRoomOpen) {
    std::string room = "#" + Unique("taken");
    Peer& owner = LoggedIn(Nick("own"));
    ASSERT_TRUE(owner.CreateAndWait(room));
    Peer& late = LoggedIn(Nick("late"));
    // The channel object is made by hand here and not through CreateAndWait, because the object of
    // the failed attempt is needed below.
    auto ch = late.NewChannel();
    DispatchDriver(ch).InvokeMethod(dispid::kCreateChannel, Variant::Text(room), Variant::Text(""),
                                    Variant(mschatpr::channel::kCreatePublic), Variant(4));
    auto err = late.rec()->WaitFor(event::kChannelError);
    ASSERT_TRUE(err);
    EXPECT_TRUE(IsChannel(*err, 0, ch));
    EXPECT_EQ(err->IntAt(1), code::kChannelExists);
    // The room's name starts at byte 13 of this description.
    EXPECT_EQ(NameAt(err->TextAt(2), 13), room);
    ASSERT_TRUE(late.rec()->WaitFor(event::kChannelState, [&](const Event& e) {
        return IsChannel(e, 0, ch) && e.IntAt(1) == 0;
    }));
    // Looks through every state event and not just the last, since a short opening before the
    // close would leave the final state right.
    for (const auto& e : late.rec()->Of(event::kChannelState)) {
        EXPECT_NE(e.IntAt(1), 2) << "the existing channel was reported open";
    }
    EXPECT_EQ(DispatchDriver(ch).GetProperty(dispid::kChannelState).ToI4(), 0);
    // The owner sees the intruder come and go, nothing else.
    ASSERT_TRUE(owner.rec()->WaitFor(event::kRemoveMember));
}

// Sets up one room for each reason to be turned away and then tries them all with the same
// outsider, who logs in last. Each attempt must give its own code on its own channel object,
// followed by the closed state.
TEST_P(EveryServer, RefusedEntriesCarryTheirCodesAndNames) {
    Peer& host = LoggedIn(Nick("gate"));
    std::string keyed = "#" + Unique("keyed");
    std::string full = "#" + Unique("full");
    std::string banned = "#" + Unique("ban");
    std::string outsider = Nick("out");
    ASSERT_TRUE(host.CreateAndWait(keyed, "pw", mschatpr::channel::kCreatePrivate, 10));
    // A limit of 1 is used up by the host, so the room is full from the start.
    ASSERT_TRUE(host.CreateAndWait(full, "", mschatpr::channel::kCreatePublic, 1));
    auto banCh = host.CreateAndWait(banned);
    ASSERT_TRUE(banCh);
    auto query = host.NewItems();
    DispatchDriver(query).SetProperty(dispid::kItemsKind, std::string("Query"));
    // The ban goes by nickname and can be set before its owner has logged in.
    DispatchDriver(query).SetProperty(dispid::kItem, std::string("Nickname"),
                                      Variant::Text(outsider));
    DispatchDriver(banCh).InvokeMethod(dispid::kBanMembers, query, std::int32_t(1));
    // The server takes one client's lines in order: once it has answered a WHO sent after
    // them, the key, the limit and the ban are set.
    auto probe = host.NewItems();
    DispatchDriver(probe).SetProperty(dispid::kItem, std::string("Channels"),
                                      Variant::Text(banned));
    // A request whose answer can be waited for, used to know that the lines before it were
    // handled.
    host.driver().InvokeMethod(dispid::kListUsers, probe);
    ASSERT_TRUE(
        host.rec()->WaitFor(event::kListDone, [](const Event& e) { return e.IntAt(1) == 1; }));
    // An invitation-only room, which the component cannot make: an ordinary client's.
    std::string invited = "#" + Unique("inv");
    // A raw client that joins a room nobody is in makes it and becomes its operator, which the
    // mode change needs.
    RawIrcClient op;
    ASSERT_TRUE(RawJoin(op, Plain("op"), invited));
    op.sendLine("MODE " + invited + " +i");
    // The server's echo of the mode; going on without it could let the outsider in.
    ASSERT_TRUE(RawLine(op, " MODE " + invited + " "));
    Peer& out = LoggedIn(outsider);

    struct Case {
        std::string room;
        std::string key;
        std::uint16_t code;
        // The byte where the room's name begins in the description, which differs between the
        // codes: 13 for a full room, 34 for a ban.
        std::size_t position;  // npos: no name in the description
    };
    // An absent key and a wrong one give the same code, so that the user is asked for a password
    // in both cases.
    const std::vector<Case> cases = {
        {keyed, "", code::kPasswordNeeded, std::string::npos},
        {keyed, "wrong", code::kPasswordNeeded, std::string::npos},
        {full, "", code::kChannelFull, 13},
        {banned, "", code::kBanned, 34},
        {invited, "", code::kChannelRefused, std::string::npos},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room + " code " + std::to_string(c.code));
        // A new channel object for each attempt. The two tries at the keyed room could not be told
        // apart by the object otherwise.
        auto ch = out.NewChannel();
        DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text(c.room),
                                        Variant::Text(c.key));
        auto err = out.rec()->WaitFor(event::kChannelError,
                                      [&](const Event& e) { return IsChannel(e, 0, ch); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->IntAt(1), c.code);
        if (c.position != std::string::npos) {
            EXPECT_EQ(NameAt(err->TextAt(2), c.position), c.room);
        }
        // The error alone is not enough: the control also needs the state to know that the entry
        // is over.
        EXPECT_TRUE(out.rec()->WaitFor(event::kChannelState, [&](const Event& e) {
            return IsChannel(e, 0, ch) && e.IntAt(1) == 0;
        }));
    }
    // The right key opens the private room.
    EXPECT_TRUE(out.JoinAndWait(keyed, "pw"));
}

// InspIRCd puts a room's modes in brackets in front of the topic in its LIST answer. The component
// must take its own values from there and leave the rest alone, even a topic that begins with a
// bracket itself.
TEST_F(Component, RoomListingReadsModesOutOfTheTopicBracket) {
    Peer& host = LoggedIn(Nick("lister"));
    std::string priv = "#" + Unique("priv");
    std::string pub = "#" + Unique("pub");
    auto a = host.CreateAndWait(priv, "pw", mschatpr::channel::kCreatePrivate, 7);
    auto b = host.CreateAndWait(pub);
    ASSERT_TRUE(a && b);
    // The topic begins like the server's bracket on purpose: cutting off one bracket too many
    // would give "secret talk".
    DispatchDriver(a).InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                                   Variant::Text("[x] secret talk"));
    ASSERT_TRUE(host.rec()->WaitFor(event::kChannelPropertyChanged));

    Peer& viewer = LoggedIn(Nick("viewer"));
    viewer.driver().InvokeMethod(dispid::kListChannels, viewer.NewItems());
    auto done = viewer.rec()->WaitFor(event::kListDone);
    ASSERT_TRUE(done);
    // 1 and 5 end a user listing and a member list, so the end of a room listing must differ from
    // both.
    EXPECT_NE(done->IntAt(1), 1);
    EXPECT_NE(done->IntAt(1), 5);
    // Kept by name, because the server is shared and rooms of other tests may be listed among
    // these.
    std::map<std::string, Event> rooms;
    for (const auto& e : viewer.rec()->Of(event::kChannelProperty)) {
        // The viewer is in none of the listed rooms, so there is no channel object to name.
        EXPECT_FALSE(e.ObjectAt(0));
        rooms.emplace(e.ItemText(1, "Name"), e);
    }
    ASSERT_TRUE(rooms.count(priv));
    ASSERT_TRUE(rooms.count(pub));
    const Event& p = rooms.at(priv);
    EXPECT_EQ(p.ItemText(1, "Topic"), "[x] secret talk");
    // The private room gives 1 and its limit of 7; the public one below gives 48 and -1, which
    // stands for no limit.
    EXPECT_EQ(p.ItemInt(1, "Modes"), 1);
    EXPECT_EQ(p.ItemInt(1, "MaxMemberCount"), 7);
    EXPECT_EQ(p.ItemInt(1, "MemberCount"), 1);
    const Event& q = rooms.at(pub);
    EXPECT_EQ(q.ItemText(1, "Topic"), "");
    EXPECT_EQ(q.ItemInt(1, "Modes"), 48);
    EXPECT_EQ(q.ItemInt(1, "MaxMemberCount"), -1);
    // Every room answer comes before the end of the listing.
    auto ids = viewer.rec()->IdsSince(0);
    // The end of the list must be the last event; a room reported after it would come too late for
    // the window that shows them.
    EXPECT_EQ(ids.back(), event::kListDone);
}

// Two uses of one request: empty items ask for every user of the server, and items with a channel
// name ask for the users in that room.
TEST_P(EveryServer, UserListingGivesEveryUserOrTheMembersOfOneChannel) {
    std::string room = "#" + Unique("users");
    std::string a = Nick("ua");
    std::string b = Nick("ub");
    Peer& pa = LoggedIn(a);
    ASSERT_TRUE(pa.CreateAndWait(room));
    Peer& pb = LoggedIn(b);

    pb.driver().InvokeMethod(dispid::kListUsers, pb.NewItems());
    ASSERT_TRUE(
        pb.rec()->WaitFor(event::kListDone, [](const Event& e) { return e.IntAt(1) == 1; }));
    // Searches for the one user instead of comparing the whole answer, as other tests' users may
    // be on the shared server.
    bool sawA = false;
    for (const auto& e : pb.rec()->Of(event::kUserProperty)) {
        if (e.ItemText(0, "Nickname") == a) {
            sawA = true;
            EXPECT_NE(e.ItemText(0, "UserName").find("tester"), std::string::npos);
            Variant channels =
                DispatchDriver(e.ObjectAt(0)).GetProperty(dispid::kItem, std::string("Channels"));
            // The channels must be given as an array here, not as a single text.
            ASSERT_EQ(channels.type(), automation::VarType::Array);
        }
    }
    EXPECT_TRUE(sawA);

    // Drops the first listing, so that both the wait for the end and the count of users below
    // belong to the second.
    pb.rec()->Clear();
    auto query = pb.NewItems();
    DispatchDriver(query).SetProperty(dispid::kItemsKind, std::string("Query"));
    DispatchDriver(query).SetProperty(dispid::kItem, std::string("Channels"), Variant::Text(room));
    pb.driver().InvokeMethod(dispid::kListUsers, query);
    ASSERT_TRUE(
        pb.rec()->WaitFor(event::kListDone, [](const Event& e) { return e.IntAt(1) == 1; }));
    auto users = pb.rec()->Of(event::kUserProperty);
    // Exactly one: the asking user is logged in but has not entered the room, so it must not be in
    // the answer.
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].ItemText(0, "Nickname"), a);
    Variant channels =
        DispatchDriver(users[0].ObjectAt(0)).GetProperty(dispid::kItem, std::string("Channels"));
    ASSERT_EQ(channels.type(), automation::VarType::Array);
    ASSERT_FALSE(channels.array().empty());
    // The array holds the room's name as the control writes it.
    EXPECT_EQ(automation::TextOf(channels.array()[0]), room);
}

// The same change is told in two ways: to the user itself as a change of its own property, and to
// those in its rooms as a change of a member. A refused change gives an error and leaves the name
// as it was.
TEST_P(EveryServer, NicknameChangesReachTheUserAndTheChannelsAndRefusalsAre3104) {
    auto party = InRoom("#" + Unique("nick"), {Nick("na"), Nick("nb")});
    Member& a = party[0];
    Member& b = party[1];
    ASSERT_TRUE(a.channel && b.channel);

    std::string renamed = Nick("na2");
    // Sent as a request; the events below come when the server has confirmed the new name.
    a.peer.driver().InvokeMethod(dispid::kChangeNickname, renamed);
    auto own = a.peer.rec()->WaitFor(event::kUserPropertyChanged);
    ASSERT_TRUE(own);
    // The old name is the first argument and the new one the last. The control finds the user by
    // the old name.
    EXPECT_EQ(own->TextAt(0), a.nick);
    EXPECT_EQ(own->TextAt(2), "Nickname");
    EXPECT_EQ(own->TextAt(4), renamed);
    auto seen = b.peer.rec()->WaitFor(event::kMemberPropertyChanged);
    ASSERT_TRUE(seen);
    EXPECT_TRUE(IsChannel(*seen, 0, b.channel));
    EXPECT_EQ(seen->TextAt(1), a.nick);
    EXPECT_EQ(seen->TextAt(3), "Nickname");
    EXPECT_EQ(seen->TextAt(5), renamed);
    // The other member gets the member event alone; the user event would make it believe that its
    // own name had changed.
    EXPECT_EQ(b.peer.rec()->Count(event::kUserPropertyChanged), 0u);

    // Asks for the nickname the other member holds, which the server is bound to refuse.
    a.peer.driver().InvokeMethod(dispid::kChangeNickname, b.nick);
    auto refused = a.peer.rec()->WaitFor(event::kError);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->IntAt(0), code::kNicknameInUse);
    EXPECT_EQ(NameAt(refused->TextAt(1), 14), b.nick);
}

// Three components and a raw client are in one room. Each kind of line is checked both where it
// must arrive and where it must not, and the last part covers whispers and private messages
// exchanged with an ordinary client.
TEST_P(EveryServer, ChatGoesToOthersAndAWhisperOnlyToItsRecipient) {
    const std::string room = "#" + Unique("talk");
    auto party = InRoom(room, {Nick("ta"), Nick("tb"), Nick("tc")});
    Member& a = party[0];
    Member& b = party[1];
    Member& c = party[2];
    RawIrcClient raw;
    std::string rawNick = Plain("raw");
    ASSERT_TRUE(raw.connect(Server().host(), Server().port()));
    ASSERT_TRUE(raw.registerAs(rawNick));
    // Message tags where the server has them (InspIRCd), refused elsewhere.
    raw.sendLine("CAP REQ :message-tags");
    // Waits for the answer to the request, be it yes or no, so the raw client's abilities are
    // settled before it joins.
    ASSERT_TRUE(RawLine(raw, " CAP "));
    raw.sendLine("JOIN " + room);
    ASSERT_TRUE(RawLine(raw, " 366 "));
    // Checked after the raw client has joined, so all four are in the room when the first line
    // goes out.
    ASSERT_TRUE(a.channel && b.channel && c.channel);

    DispatchDriver(a.channel).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                           Variant::Text("hello room"), Variant(), Variant());
    for (Peer* p : {&b.peer, &c.peer}) {
        auto m = p->rec()->WaitFor(event::kMessage);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->TextAt(1), a.nick);
        EXPECT_EQ(m->IntAt(2), 0);
        EXPECT_EQ(m->TextAt(3), "hello room");
    }
    EXPECT_TRUE(RawLine(raw, "PRIVMSG " + room + " :hello room"));

    DispatchDriver(a.channel).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                           Variant::Text("just for you"), Variant::Text(b.nick),
                                           Variant());
    // The kind is part of the condition because the chat line before it is an event with the same
    // id.
    auto w = b.peer.rec()->WaitFor(
        event::kMessage, [](const Event& e) { return e.IntAt(2) == mschatpr::message::kWhisper; });
    ASSERT_TRUE(w);
    EXPECT_TRUE(IsChannel(*w, 0, b.channel));
    EXPECT_EQ(w->TextAt(1), a.nick);
    EXPECT_EQ(w->TextAt(3), "just for you");
    // Nobody else hears it: the next chat line is the first thing the others get.
    DispatchDriver(a.channel).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                           Variant::Text("after"), Variant(), Variant());
    // The server hands on one client's lines in order. When "after" has come, a whisper sent to
    // this member by mistake would have come before it, so the loop below can rule it out without
    // waiting for a timeout.
    ASSERT_TRUE(c.peer.rec()->WaitFor(event::kMessage,
                                      [](const Event& e) { return e.TextAt(3) == "after"; }));
    for (const auto& e : c.peer.rec()->Of(event::kMessage)) {
        EXPECT_NE(e.TextAt(3), "just for you");
    }
    // The whisper must not turn up as a note either.
    EXPECT_EQ(c.peer.rec()->Count(event::kPrivateMessage), 0u);
    EXPECT_EQ(a.peer.rec()->Count(event::kMessage), 0u);  // no echo of one's own lines
    // Reads on past the chat line, so that the search below starts at what follows it.
    auto line = RawLine(raw, "after");
    ASSERT_TRUE(line);

    // An ordinary client gets a whisper as a private message that names its room in front
    // of the text, and in a tag too where the server passes tags.
    DispatchDriver(a.channel).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                           Variant::Text("psst"), Variant::Text(Wrapped(rawNick)),
                                           Variant());
    auto priv = RawLine(raw, "PRIVMSG " + rawNick + " :[" + room + "] psst");
    ASSERT_TRUE(priv);
    // Elsewhere the request for message tags is refused and the name in the text is all the
    // receiver has.
    if (kind() == ServerKind::Inspircd) {
        EXPECT_NE(priv->find("+draft/channel-context=" + room), std::string::npos) << *priv;
    }

    // And an ordinary client's private message is a note.
    raw.sendLine("PRIVMSG " + OnIrc(b.nick) + " :hi there");
    // The raw client's line names no room, which makes it a note here and not a whisper.
    auto note = b.peer.rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(0), Wrapped(rawNick));
    EXPECT_EQ(note->IntAt(1), 0);
    EXPECT_EQ(note->TextAt(2), "hi there");
}

// A note is sent as several IRC lines and put together again by the receiver. The text holds what
// can go wrong on the way: a line that reads like a command, an empty line, and one too long for a
// single IRC message.
TEST_F(Component, AMultiLineNoteArrivesAsOneAndNoLineBecomesACommand) {
    std::string a = Nick("note_a");
    std::string b = Nick("note_b");
    Peer& pa = LoggedIn(a);
    Peer& pb = LoggedIn(b);
    RawIrcClient raw;
    std::string rawNick = Plain("noteraw");
    ASSERT_TRUE(raw.connect(Server().host(), Server().port()));
    ASSERT_TRUE(raw.registerAs(rawNick));

    // The 700 letters exceed the 512 bytes of an IRC line, so this line is cut into pieces and has
    // to be joined again without a break.
    const std::string text = "first line\r\nQUIT :gone\r\n\r\n" + std::string(700, 'x') + "\r\nend";
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text(text), Variant::Text(b), Variant());
    auto note = pb.rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(0), a);
    EXPECT_EQ(note->IntAt(1), 0);
    // Byte for byte the same, with the empty line kept and no break added inside the long one.
    EXPECT_EQ(note->TextAt(2), text);

    // An ordinary client reads the lines as they are; the QUIT is only text.
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text(text), Variant::Text(Wrapped(rawNick)), Variant());
    ASSERT_TRUE(RawLine(raw, ":first line"));
    ASSERT_TRUE(RawLine(raw, ":QUIT :gone"));
    ASSERT_TRUE(RawLine(raw, ":end"));
    // A line sent as a real QUIT would have ended the sender's connection; that nobody was dropped
    // is checked here for the receiver and with the next note for the sender.
    EXPECT_FALSE(raw.closedByPeer());
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text("still here"), Variant::Text(b), Variant());
    EXPECT_TRUE(pb.rec()->WaitFor(event::kPrivateMessage,
                                  [](const Event& e) { return e.TextAt(2) == "still here"; }));
    // The long note was one event, and the next note came right after it.
    EXPECT_EQ(pb.rec()->Count(event::kPrivateMessage), 2u);
    // The sender's last state is still 4, so nothing in the note has closed its connection.
    EXPECT_EQ(pa.rec()->Of(event::kConnectionState).back().IntAt(0), 4);

    // A note to nobody is a 3106 with the nickname at byte 36.
    std::string nobody = Nick("nobody");
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text("x"), Variant::Text(nobody), Variant());
    auto err = pa.rec()->WaitFor(event::kError);
    ASSERT_TRUE(err);
    EXPECT_EQ(err->IntAt(0), code::kNoSuchNickname);
    EXPECT_EQ(NameAt(err->TextAt(1), 36), nobody);
}

// The other tests use a server set up for testing; here it runs with its default connect class,
// whose limits drop a client that sends too much at once. The note must still arrive as one and
// the sender stay connected.
TEST_F(Component, ALongNoteToAServerWithRealFloodLimitsGetsThroughWhole) {
    InspircdServer strict({.defaultConnectClass = true});
    ASSERT_TRUE(strict.start()) << strict.lastError();
    Peer& pa = NewPeer();
    // 14 lines of 300 bytes at once would overrun the server's 4096-byte receive queue and
    // end in an excess flood.
    ASSERT_TRUE(pa.Login(strict, Nick("flood_a")));
    const std::string bNick = Nick("flood_b");
    Peer& pb = LoggedIn(bNick, irc::WireEncoding::Utf8, &strict);
    std::string text;
    // Ten lines of 307 bytes, four of 308 and 13 line breaks make 4328 bytes, which is over the
    // 4096 of the receive queue even before the command in front of each line is counted.
    for (int i = 0; i < 14; ++i) {
        text += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i) + " " +
                std::string(300, 'x');
    }
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text(text), Variant::Text(bNick), Variant());
    // Lines held back to keep within the limits take time, so the wait is much longer than usual.
    // The null condition takes the first private message.
    auto note = pb.rec()->WaitFor(event::kPrivateMessage, nullptr, std::chrono::seconds(40));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(2), text);
    // A flood would show as a state after 4 or as an error.
    EXPECT_EQ(pa.rec()->Of(event::kConnectionState).back().IntAt(0), 4);
    EXPECT_EQ(pa.rec()->Count(event::kError), 0u);
}

// One invitation from the inviter's channel object is tried twice: it arrives while the other is
// outside, and fails once the other has joined.
TEST_P(EveryServer, InvitationsReachTheInviteeAndAMemberCannotBeInvited) {
    std::string room = "#" + Unique("inv");
    std::string a = Nick("ia");
    std::string b = Nick("ib");
    Peer& pa = LoggedIn(a);
    auto cha = pa.CreateAndWait(room);
    Peer& pb = LoggedIn(b);
    ASSERT_TRUE(cha);
    DispatchDriver(cha).InvokeMethod(dispid::kInviteMember, b);
    auto inv = pb.rec()->WaitFor(event::kInvitation);
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->TextAt(0), room);
    // The inviter comes as an items object, the room as plain text.
    EXPECT_EQ(inv->ItemText(1, "Nickname"), a);

    ASSERT_TRUE(pb.JoinAndWait(room));
    DispatchDriver(cha).InvokeMethod(dispid::kInviteMember, b);
    auto err = pa.rec()->WaitFor(event::kChannelError);
    ASSERT_TRUE(err);
    // The error belongs to the channel it was tried on, so it comes as a channel error and not as
    // a general one.
    EXPECT_TRUE(IsChannel(*err, 0, cha));
    EXPECT_EQ(err->IntAt(1), code::kAlreadyInChannel);
    // In this description the nickname begins at byte 12.
    EXPECT_EQ(NameAt(err->TextAt(2), 12), b);
}

// Host rights are handed from the first member to the second, who then kicks the third. Every
// member must hear of each step, the one who acts and the one it happens to included.
TEST_P(EveryServer, HostRightsAndKicksAreReportedToEveryone) {
    auto party = InRoom("#" + Unique("kick"), {Nick("ka"), Nick("kb"), Nick("kc")});
    Member& a = party[0];
    Member& b = party[1];
    Member& c = party[2];
    ASSERT_TRUE(a.channel && b.channel && c.channel);

    // The new value comes before the nickname in the arguments.
    DispatchDriver(a.channel).InvokeMethod(dispid::kChangeMemberProperty, std::string("Modes"),
                                           Variant(mschatpr::member::kHost), Variant::Text(b.nick));
    for (Peer* p : {&a.peer, &b.peer, &c.peer}) {
        // The condition names the property, since nickname changes come under the same event id.
        auto m = p->rec()->WaitFor(event::kMemberPropertyChanged,
                                   [](const Event& e) { return e.TextAt(3) == "Modes"; });
        ASSERT_TRUE(m);
        EXPECT_EQ(m->TextAt(1), b.nick);
        EXPECT_EQ(m->IntAt(5), mschatpr::member::kHost);
        EXPECT_TRUE(m->byRef[5]) << "the new value goes by reference";
    }
    // Giving it away: the host takes it from itself.
    DispatchDriver(a.channel).InvokeMethod(dispid::kChangeMemberProperty, std::string("Modes"),
                                           Variant(mschatpr::member::kOrdinary),
                                           Variant::Text(a.nick));
    for (Peer* p : {&a.peer, &b.peer, &c.peer}) {
        // Both conditions are needed, as the earlier event raising the second member is recorded
        // too.
        ASSERT_TRUE(p->rec()->WaitFor(event::kMemberPropertyChanged, [&](const Event& e) {
            return e.TextAt(1) == a.nick && e.IntAt(5) == mschatpr::member::kOrdinary;
        }));
    }

    // Positions taken before the kick: fromA counts the events of the second member and fromC
    // those of the third.
    std::size_t fromA = b.peer.rec()->events().size();
    std::size_t fromC = c.peer.rec()->events().size();
    DispatchDriver(b.channel).InvokeMethod(dispid::kKickMember, c.nick, Variant::Text("too loud"));
    ASSERT_TRUE(c.peer.rec()->WaitFor(event::kChannelState, [&](const Event& e) {
        return IsChannel(e, 0, c.channel) && e.IntAt(1) == 0;
    }));
    // The one who is kicked gets the kick and the closed state, with no departure of its own.
    EXPECT_EQ(c.peer.rec()->IdsSince(fromC),
              (std::vector<automation::DispId>{event::kKickMember, event::kChannelState}));
    auto kick = c.peer.rec()->Of(event::kKickMember).back();
    // The kicked member comes first, the kicker second and the reason last.
    EXPECT_EQ(kick.TextAt(1), c.nick);
    EXPECT_EQ(kick.TextAt(2), b.nick);
    EXPECT_EQ(kick.TextAt(3), "too loud");
    ASSERT_TRUE(b.peer.rec()->WaitFor(event::kRemoveMember));
    // Those who stay get the kick and then the departure, which takes the name off their list.
    EXPECT_EQ(b.peer.rec()->IdsSince(fromA),
              (std::vector<automation::DispId>{event::kKickMember, event::kRemoveMember}));
}

// One member writes the properties and the other reads them, so what is compared has been to the
// server and back.
TEST_P(EveryServer, ChannelPropertiesAreWrittenToTheServerAndReadBack) {
    auto party = InRoom("#" + Unique("props"), {Nick("pa"), Nick("pb")}, {.capacity = 4});
    Peer& pb = party[1].peer;
    const auto cha = party[0].channel;
    const auto chb = party[1].channel;
    ASSERT_TRUE(cha && chb);
    DispatchDriver c(cha);
    // Reading takes two steps: the channel gives an items object for the named property, and the
    // value is taken out of that under the same name.
    auto read = [&](DispatchDriver& d, const char* name) {
        Ref<automation::Dispatch> items =
            d.GetProperty(dispid::kChannelProperty, std::string(name)).ToDispatch();
        return DispatchDriver(items).GetProperty(dispid::kItem, std::string(name));
    };
    // The limit given to InRoom when the room was made.
    EXPECT_EQ(read(c, "MaxMemberCount").ToI4(), 4);
    EXPECT_EQ(read(c, "Modes").ToI4(), mschatpr::channel::kPublic);

    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                   Variant::Text("new topic"));
    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("MaxMemberCount"), Variant(9));
    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Modes"), Variant(1));
    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Keyword"), Variant::Text("pw"));
    DispatchDriver b(chb);
    // Both read what the server echoed; the host only takes a key away that it knows is set.
    ASSERT_TRUE(WaitUntil([&] {
        return read(b, "Keyword").ToCp949() == "pw" && read(c, "Keyword").ToCp949() == "pw";
    }));
    EXPECT_EQ(read(b, "MaxMemberCount").ToI4(), 9);
    EXPECT_EQ(read(b, "Modes").ToI4(), 1);
    EXPECT_EQ(b.GetProperty(dispid::kChannelTopic).ToCp949(), "new topic");

    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Modes"),
                   Variant(mschatpr::channel::kPublic));
    // An empty text takes the key away.
    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Keyword"), Variant::Text(""));
    ASSERT_TRUE(WaitUntil([&] { return read(b, "Modes").ToI4() == mschatpr::channel::kPublic; }));
    EXPECT_EQ(read(b, "Keyword").ToCp949(), "");

    // The same topic again is not reported again.
    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                   Variant::Text("new topic"));
    c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                   Variant::Text("last topic"));
    // A second, different topic serves as the end mark: a report of the repeated one would have
    // come before it.
    ASSERT_TRUE(pb.rec()->WaitFor(event::kChannelPropertyChanged,
                                  [](const Event& e) { return e.TextAt(4) == "last topic"; }));
    std::size_t reports = 0;
    for (const auto& e : pb.rec()->Of(event::kChannelPropertyChanged)) {
        // The comparison adds 1 for each match. One report is expected, from the first change.
        reports += e.TextAt(4) == "new topic";
    }
    EXPECT_EQ(reports, 1u);
    // An unknown name is refused when reading and when writing, inside the call.
    EXPECT_THROW(read(c, "Colour"), DispatchError);
    EXPECT_THROW(c.InvokeMethod(dispid::kChangeChannelProperty, std::string("Colour"), Variant(1)),
                 DispatchError);
}

// The control writes nicknames between underscores, while on IRC they go without. Seen from an
// ordinary client, the wrapped form must not occur in the names list, in WHOIS, in message
// prefixes or in nickname changes.
TEST_P(EveryServer, OrdinaryClientsSeeConfabUsersByTheirDisplayNames) {
    std::string room = "#" + Unique("plain");
    std::string kim = Nick("kim");
    Peer& pk = LoggedIn(kim);
    auto chk = pk.CreateAndWait(room);
    ASSERT_TRUE(chk);
    RawIrcClient raw;
    std::string bob = Plain("bob");
    auto names = RawJoin(raw, bob, room);
    ASSERT_TRUE(names);
    // "@" marks an operator in the names line; the component's user has made the room and so is
    // one.
    EXPECT_NE(names->find("@" + OnIrc(kim)), std::string::npos) << *names;
    EXPECT_EQ(names->find(kim), std::string::npos) << *names;
    raw.sendLine("WHOIS " + OnIrc(kim));
    EXPECT_TRUE(RawLine(raw, " 311 " + bob + " " + OnIrc(kim) + " "));
    raw.sendLine("WHOIS " + kim);
    // 401 is the answer for a name nobody has: the wrapped form is not registered.
    EXPECT_TRUE(RawLine(raw, " 401 " + bob + " " + kim + " "));

    DispatchDriver(chk).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                     Variant::Text("hello bob"), Variant(), Variant());
    auto line = RawLine(raw, "PRIVMSG " + room + " :hello bob");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->starts_with(":" + OnIrc(kim) + "!")) << *line;

    // A new nickname goes to IRC unwrapped and comes back to the control wrapped.
    std::string renamed = Nick("kimnew");
    pk.driver().InvokeMethod(dispid::kChangeNickname, renamed);
    auto nickLine = RawLine(raw, " NICK ");
    ASSERT_TRUE(nickLine);
    // The line begins with the old name as its source and ends with the new one, both without
    // underscores.
    EXPECT_TRUE(nickLine->starts_with(":" + OnIrc(kim) + "!")) << *nickLine;
    EXPECT_TRUE(EndsWithParam(*nickLine, OnIrc(renamed))) << *nickLine;
    auto own = pk.rec()->WaitFor(event::kUserPropertyChanged);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->TextAt(0), kim);
    EXPECT_EQ(own->TextAt(4), renamed);
    // The user is a member of its own room as well, so it gets the member event in addition to its
    // own.
    auto member = pk.rec()->WaitFor(event::kMemberPropertyChanged);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->TextAt(1), kim);
    EXPECT_EQ(member->TextAt(5), renamed);
    // Still ourselves under the new name: our own lines are not echoed, and we speak as it.
    DispatchDriver(chk).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                     Variant::Text("renamed"), Variant(), Variant());
    line = RawLine(raw, "PRIVMSG " + room + " :renamed");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->starts_with(":" + OnIrc(renamed) + "!")) << *line;
    // A component that still knew itself by the old name could take its own line for another's and
    // show it twice.
    EXPECT_EQ(pk.rec()->Count(event::kMessage), 0u);
}

// The opposite direction of the test above: whatever an ordinary client does must reach the
// control under the wrapped name, and what the control sends to that wrapped name must reach the
// client.
TEST_P(EveryServer, OrdinaryClientsReachTheControlInItsFormAndAreReachedByIt) {
    std::string room = "#" + Unique("plain");
    std::string kim = Nick("kim");
    Peer& pk = LoggedIn(kim);
    auto chk = pk.CreateAndWait(room);
    ASSERT_TRUE(chk);
    RawIrcClient raw;
    std::string bob = Plain("bob");
    ASSERT_TRUE(RawJoin(raw, bob, room));

    auto arrived = pk.rec()->WaitFor(event::kAddMember,
                                     [&](const Event& e) { return e.TextAt(1) == Wrapped(bob); });
    // The arrival is reported with the channel object, the name, and an items object that repeats
    // the name.
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(IsChannel(*arrived, 0, chk));
    EXPECT_EQ(arrived->ItemText(2, "Nickname"), Wrapped(bob));
    EXPECT_EQ(arrived->ItemInt(2, "Modes"), mschatpr::member::kOrdinary);
    DispatchDriver(chk).InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"),
                                     Variant::Text(Wrapped(bob)));
    // The control asks for the id of an ordinary client as it does for its own kind, and the
    // answer must come under the name it asked with.
    auto id = pk.rec()->WaitFor(event::kMemberProperty);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->ItemText(1, "Nickname"), Wrapped(bob));
    EXPECT_NE(id->ItemText(1, "UserName").find("test"), std::string::npos);

    raw.sendLine("PRIVMSG " + room + " :hi kim");
    auto said = pk.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->TextAt(1), Wrapped(bob));
    EXPECT_EQ(said->IntAt(2), 0);
    EXPECT_EQ(said->TextAt(3), "hi kim");

    DispatchDriver(chk).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                     Variant::Text("psst"), Variant::Text(Wrapped(bob)), Variant());
    // Without message tags (an ordinary client has none) the room is in the text.
    EXPECT_TRUE(RawLine(raw, "PRIVMSG " + bob + " :[" + room + "] psst"));
    pk.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text("a note"), Variant::Text(Wrapped(bob)), Variant());
    auto noteLine = RawLine(raw, "PRIVMSG " + bob + " :a note");
    ASSERT_TRUE(noteLine);
    // The source of the line is the plain name, so the client can answer to it; the next step does
    // so.
    EXPECT_TRUE(noteLine->starts_with(":" + OnIrc(kim) + "!")) << *noteLine;
    raw.sendLine("PRIVMSG " + OnIrc(kim) + " :note back");
    auto note = pk.rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(0), Wrapped(bob));
    EXPECT_EQ(note->TextAt(2), "note back");

    auto query = pk.NewItems();
    DispatchDriver(query).SetProperty(dispid::kItem, std::string("Channels"), Variant::Text(room));
    pk.driver().InvokeMethod(dispid::kListUsers, query);
    // Waits for the end of the user listing (1) and not for the end of the member list (5), which
    // is recorded from the entry.
    ASSERT_TRUE(
        pk.rec()->WaitFor(event::kListDone, [](const Event& e) { return e.IntAt(1) == 1; }));
    std::set<std::string> listed;
    for (const auto& e : pk.rec()->Of(event::kUserProperty)) {
        listed.insert(e.ItemText(0, "Nickname"));
    }
    // The set must be exact: a plain name beside the wrapped one would be a second entry for the
    // same person.
    EXPECT_EQ(listed, (std::set<std::string>{kim, Wrapped(bob)}));
    // Goes over all arrivals so far, the user's own among them, for a name in any other form.
    for (const auto& e : pk.rec()->Of(event::kAddMember)) {
        EXPECT_TRUE(e.TextAt(1) == kim || e.TextAt(1) == Wrapped(bob)) << e.TextAt(1);
    }

    raw.sendLine("PART " + room);
    auto left = pk.rec()->WaitFor(event::kRemoveMember);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->TextAt(1), Wrapped(bob));
}

// How an ordinary client and the network's services talk besides chat lines: notices to the
// room and to us, and the client queries of irssi's /ping and /ctcp version.
TEST_P(EveryServer, NoticesShowAndClientQueriesAreAnswered) {
    std::string room = "#" + Unique("notice");
    std::string kim = Nick("kim");
    Peer& pk = LoggedIn(kim);
    auto chk = pk.CreateAndWait(room);
    ASSERT_TRUE(chk);
    RawIrcClient raw;
    std::string bob = Plain("bob");
    // Waits until the control knows the raw client as a member, so the notice cannot overtake the
    // arrival.
    ASSERT_TRUE(RawJoinSeen(pk, raw, bob, room));

    raw.sendLine("NOTICE " + room + " :" + text::Cp949ToUtf8(Ko("방 공지입니다")));
    auto notice = pk.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(IsChannel(*notice, 0, chk));
    // A notice is marked by dashes around the sender's name inside the underscores: bob is shown
    // as "_-bob-_".
    EXPECT_EQ(notice->TextAt(1), "_-" + bob + "-_");
    EXPECT_EQ(notice->IntAt(2), 0);
    EXPECT_EQ(notice->TextAt(3), Ko("방 공지입니다"));
    raw.sendLine("NOTICE " + OnIrc(kim) + " :only to you");
    auto whispered =
        pk.rec()->WaitFor(event::kMessage, [](const Event& e) { return e.IntAt(2) == 32; });
    ASSERT_TRUE(whispered);
    EXPECT_EQ(whispered->TextAt(1), "_-" + bob + "-_");
    EXPECT_EQ(whispered->IntAt(2), 32);
    EXPECT_EQ(whispered->TextAt(3), "only to you");

    raw.sendLine("PRIVMSG " + OnIrc(kim) + " :\x01PING 12345\x01");
    // The argument comes back unchanged, as the asking client measures the time by it. The answer
    // goes as a notice, which by custom is not answered in turn.
    EXPECT_TRUE(RawLine(raw, "NOTICE " + bob + " :\x01PING 12345\x01"));
    raw.sendLine("PRIVMSG " + OnIrc(kim) + " :\x01VERSION\x01");
    EXPECT_TRUE(RawLine(raw, "NOTICE " + bob + " :\x01VERSION Confab "));
    // Answers are never answered: a query in a notice goes unanswered.
    raw.sendLine("NOTICE " + OnIrc(kim) + " :\x01PING 1\x01");
    // An ordinary line after the query as the end mark.
    raw.sendLine("PRIVMSG " + room + " :end");
    ASSERT_TRUE(
        pk.rec()->WaitFor(event::kMessage, [](const Event& e) { return e.TextAt(3) == "end"; }));
    // The two notices and the end mark. The queries, answered or not, are not shown to the user.
    EXPECT_EQ(pk.rec()->Count(event::kMessage), 3u);
    EXPECT_EQ(pk.rec()->Count(event::kPrivateMessage), 0u);
}

// Each action that names a member is given the wrapped name and checked twice: in the raw line,
// where the plain name must stand, and in the event, where the wrapped one must. Bob changes his
// name halfway, so the later actions also show that the new name is the one in use.
TEST_P(EveryServer, MemberActionsByTheControlsNameReachTheRightIrcUser) {
    std::string room = "#" + Unique("acts");
    std::string elsewhere = "#" + Unique("bobs");
    std::string third = "#" + Unique("kims");
    std::string kim = Nick("kim");
    Peer& pk = LoggedIn(kim);
    auto chk = pk.CreateAndWait(room);
    ASSERT_TRUE(chk);
    RawIrcClient raw;
    std::string bob = Plain("bob");
    ASSERT_TRUE(RawJoinSeen(pk, raw, bob, room));

    DispatchDriver(chk).InvokeMethod(dispid::kChangeMemberProperty, std::string("Modes"),
                                     Variant(mschatpr::member::kHost), Variant::Text(Wrapped(bob)));
    auto op = RawLine(raw, " MODE " + room + " +o ");
    ASSERT_TRUE(op);
    EXPECT_TRUE(EndsWithParam(*op, bob)) << *op;
    auto opEvent = pk.rec()->WaitFor(event::kMemberPropertyChanged);
    ASSERT_TRUE(opEvent);
    EXPECT_EQ(opEvent->TextAt(1), Wrapped(bob));
    // The one who made the change is named beside the one it was made to.
    EXPECT_EQ(opEvent->TextAt(2), kim);
    EXPECT_EQ(opEvent->IntAt(5), mschatpr::member::kHost);

    // Bob's own room, and his invitation to it.
    raw.sendLine("JOIN " + elsewhere);
    ASSERT_TRUE(RawLine(raw, " 366 "));
    raw.sendLine("INVITE " + OnIrc(kim) + " " + elsewhere);
    auto invitation = pk.rec()->WaitFor(event::kInvitation);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->TextAt(0), elsewhere);
    EXPECT_EQ(invitation->ItemText(1, "Nickname"), Wrapped(bob));
    auto chElsewhere = pk.JoinAndWait(elsewhere);
    ASSERT_TRUE(chElsewhere);

    // A room that bob is not in; he could not be invited to the first one.
    auto chThird = pk.CreateAndWait(third);
    ASSERT_TRUE(chThird);
    DispatchDriver(chThird).InvokeMethod(dispid::kInviteMember, Wrapped(bob));
    auto invite = RawLine(raw, " INVITE " + bob + " ");
    ASSERT_TRUE(invite);
    EXPECT_TRUE(EndsWithParam(*invite, third)) << *invite;

    std::string bob2 = Plain("bob2");
    raw.sendLine("NICK " + bob2);
    // Two rooms are shared by now and the new name is reported for each, so the condition picks
    // the event of the first room.
    auto renamed = pk.rec()->WaitFor(event::kMemberPropertyChanged, [&](const Event& e) {
        return e.TextAt(3) == "Nickname" && IsChannel(e, 0, chk);
    });
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->TextAt(1), Wrapped(bob));
    EXPECT_EQ(renamed->TextAt(5), Wrapped(bob2));

    // Kicked by him: the kicker in the control's form.
    raw.sendLine("KICK " + elsewhere + " " + OnIrc(kim) + " :out");
    auto kicked = pk.rec()->WaitFor(event::kKickMember);
    ASSERT_TRUE(kicked);
    EXPECT_TRUE(IsChannel(*kicked, 0, chElsewhere));
    EXPECT_EQ(kicked->TextAt(1), kim);
    EXPECT_EQ(kicked->TextAt(2), Wrapped(bob2));
    // Waits for the room to close before going on, so the events of this kick do not mix with
    // those of the next.
    ASSERT_TRUE(pk.rec()->WaitFor(event::kChannelState, [&](const Event& e) {
        return IsChannel(e, 0, chElsewhere) && e.IntAt(1) == 0;
    }));

    // Banned and kicked by his new name.
    auto query = pk.NewItems();
    DispatchDriver(query).SetProperty(dispid::kItem, std::string("Nickname"),
                                      Variant::Text(Wrapped(bob2)));
    DispatchDriver(chk).InvokeMethod(dispid::kBanMembers, query, std::int32_t(1));
    auto ban = RawLine(raw, " MODE " + room + " +b ");
    ASSERT_TRUE(ban);
    // The ban is set on the nickname with any user and host.
    EXPECT_TRUE(EndsWithParam(*ban, bob2 + "!*@*")) << *ban;
    // A ban alone does not remove someone who is already inside; the kick does.
    DispatchDriver(chk).InvokeMethod(dispid::kKickMember, Wrapped(bob2), Variant::Text("bye"));
    auto kick = RawLine(raw, " KICK " + room + " ");
    ASSERT_TRUE(kick);
    EXPECT_NE(kick->find(" KICK " + room + " " + bob2 + " :bye"), std::string::npos) << *kick;
    auto out =
        pk.rec()->WaitFor(event::kKickMember, [&](const Event& e) { return IsChannel(e, 0, chk); });
    ASSERT_TRUE(out);
    EXPECT_EQ(out->TextAt(1), Wrapped(bob2));
    EXPECT_EQ(out->TextAt(2), kim);
    auto gone = pk.rec()->WaitFor(event::kRemoveMember);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->TextAt(1), Wrapped(bob2));
}

// Error texts carry names that the control reads at a fixed byte, so they have to be in its own
// form even when the server's answer has the plain one. Covered are a member who is already there,
// a nickname in use, and a recipient who does not exist.
TEST_P(EveryServer, ErrorDescriptionsNameOrdinaryClientsInTheControlsForm) {
    std::string room = "#" + Unique("errs");
    std::string kim = Nick("kim");
    Peer& pk = LoggedIn(kim);
    auto chk = pk.CreateAndWait(room);
    ASSERT_TRUE(chk);
    RawIrcClient raw;
    std::string bob = Plain("bob");
    ASSERT_TRUE(RawJoinSeen(pk, raw, bob, room));

    DispatchDriver(chk).InvokeMethod(dispid::kInviteMember, Wrapped(bob));
    auto inside = pk.rec()->WaitFor(event::kChannelError);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->IntAt(1), code::kAlreadyInChannel);
    EXPECT_EQ(NameAt(inside->TextAt(2), 12), Wrapped(bob));

    pk.driver().InvokeMethod(dispid::kChangeNickname, Wrapped(bob));
    auto taken = pk.rec()->WaitFor(event::kError);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->IntAt(0), code::kNicknameInUse);
    EXPECT_EQ(NameAt(taken->TextAt(1), 14), Wrapped(bob));
    // The same refusal while logging in, when there is no old nickname to fall back on; code and
    // position must be the same as for a later change.
    Peer& late = NewPeer();
    late.AskLogin(ServerAddress(Server()), Wrapped(bob), "t");
    auto atLogin = late.rec()->WaitFor(event::kError);
    ASSERT_TRUE(atLogin);
    EXPECT_EQ(atLogin->IntAt(0), code::kNicknameInUse);
    EXPECT_EQ(NameAt(atLogin->TextAt(1), 14), Wrapped(bob));

    // Three ways to address somebody, which send different commands to the server. All must end in
    // the same error with the name at byte 36.
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> toNobody = {
        {"note",
         [&](const std::string& n) {
             pk.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                      Variant::Text("x"), Variant::Text(n), Variant());
         }},
        {"whisper",
         [&](const std::string& n) {
             DispatchDriver(chk).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                              Variant::Text("x"), Variant::Text(n), Variant());
         }},
        {"user id",
         [&](const std::string& n) {
             DispatchDriver(chk).InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"),
                                              Variant::Text(n));
         }},
    };
    for (const auto& [what, call] : toNobody) {
        SCOPED_TRACE(what);
        std::string nobody = Nick("nobody");
        // The errors of the steps before are still recorded; without this the wait could find one
        // of them.
        pk.rec()->Clear();
        call(nobody);
        auto err = pk.rec()->WaitFor(event::kError);
        ASSERT_TRUE(err);
        EXPECT_EQ(err->IntAt(0), code::kNoSuchNickname);
        EXPECT_EQ(NameAt(err->TextAt(1), 36), nobody);
    }
}

// Wrapping adds one pair of underscores whatever the name is, and unwrapping takes one pair off.
// The plain "zed" is "_zed_" to the control, and an IRC user really called "_zed_" is "__zed__",
// so neither can be taken for the other.
TEST_P(EveryServer, AnIrcNameThatLooksWrappedStaysApartFromThePlainOne) {
    std::string room = "#" + Unique("under");
    std::string kim = Nick("kim");
    Peer& pk = LoggedIn(kim);
    auto chk = pk.CreateAndWait(room);
    ASSERT_TRUE(chk);
    std::string plain = Plain("zed");
    std::string underscored = "_" + plain + "_";
    RawIrcClient rawPlain, rawUnder;
    ASSERT_TRUE(RawJoin(rawPlain, plain, room));
    ASSERT_TRUE(RawJoin(rawUnder, underscored, room));
    // Both arrivals are waited for, as the control can write to somebody it has been told of.
    ASSERT_TRUE(pk.rec()->WaitFor(
        event::kAddMember, [&](const Event& e) { return e.TextAt(1) == "__" + plain + "__"; }));
    ASSERT_TRUE(pk.rec()->WaitFor(event::kAddMember,
                                  [&](const Event& e) { return e.TextAt(1) == Wrapped(plain); }));

    // The control shows the underscored one as "_zed_" and whispers back to "__zed__".
    DispatchDriver(chk).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                     Variant::Text("to the underscored"),
                                     Variant::Text("__" + plain + "__"), Variant());
    DispatchDriver(chk).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                     Variant::Text("to the plain"), Variant::Text(Wrapped(plain)),
                                     Variant());
    // Takes the first private line each client gets and then checks its target and text, so a
    // whisper sent to the wrong one of the two is found.
    auto first = RawLine(rawUnder, " PRIVMSG ");
    ASSERT_TRUE(first);
    EXPECT_NE(first->find(" PRIVMSG " + underscored + " :[" + room + "] to the underscored"),
              std::string::npos)
        << *first;
    auto second = RawLine(rawPlain, " PRIVMSG ");
    ASSERT_TRUE(second);
    EXPECT_NE(second->find(" PRIVMSG " + plain + " :[" + room + "] to the plain"),
              std::string::npos)
        << *second;

    rawUnder.sendLine("PRIVMSG " + room + " :from the underscored");
    auto said = pk.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(said);
    // A line from the underscored client must come in under the doubled form, the same that the
    // whisper was sent to.
    EXPECT_EQ(said->TextAt(1), "__" + plain + "__");
}

// The encoding the component sends in, with a label for the test's name.
struct HangulCase {
    const char* label;
    irc::WireEncoding encoding;
};

// GoogleTest finds this function by the type and prints the parameter with it; otherwise it would
// show the bytes of the struct.
void PrintTo(const HangulCase& c, std::ostream* os) {
    *os << c.label;
}

class Hangul : public Component, public ::testing::WithParamInterface<HangulCase> {};

// Two components with the same encoding exchange every kind of text, and then a raw client checks
// what is really sent. Texts in the test are CP949, the control's encoding, and are converted for
// the wire by the lambda below.
TEST_P(Hangul, NicknamesRoomsAndTextsPassBothWays) {
    const irc::WireEncoding enc = GetParam().encoding;
    // The encoding the component is not set to, for lines it must still be able to read.
    const irc::WireEncoding other =
        enc == irc::WireEncoding::Utf8 ? irc::WireEncoding::Cp949 : irc::WireEncoding::Utf8;
    auto onWire = [](const std::string& cp949, irc::WireEncoding e) {
        return e == irc::WireEncoding::Utf8 ? text::Cp949ToUtf8(cp949) : cp949;
    };
    const std::string tag = Unique("");
    // A blank would end the channel's name on IRC, so it is replaced. Its place is looked up in
    // the converted text, as positions count CP949 bytes.
    std::string room = Ko("#한글 방").replace(Ko("#한글 방").find(' '), 1, "_") + tag;
    // The tag makes the names unique and goes inside the closing underscore, so the wrapped form
    // stays whole.
    std::string a = Ko("_김철수") + tag + "_";
    std::string b = Ko("_이영희") + tag + "_";
    std::string text = Ko("안녕하세요, 반갑습니다");
    auto party = InRoom(room, {a, b}, {.encoding = enc});
    Peer& pa = party[0].peer;
    Peer& pb = party[1].peer;
    const auto cha = party[0].channel;
    const auto chb = party[1].channel;
    ASSERT_TRUE(cha && chb);
    EXPECT_EQ(DispatchDriver(chb).GetProperty(dispid::kChannelName).ToCp949(), room);
    auto joined =
        pa.rec()->WaitFor(event::kAddMember, [&](const Event& e) { return e.TextAt(1) == b; });
    EXPECT_TRUE(joined);

    DispatchDriver(cha).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                     Variant::Text(text), Variant(), Variant());
    auto got = pb.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->TextAt(1), a);
    EXPECT_EQ(got->TextAt(3), text);
    DispatchDriver(chb).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                     Variant::Text(text), Variant::Text(a), Variant());
    auto back = pa.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->IntAt(2), mschatpr::message::kWhisper);
    EXPECT_EQ(back->TextAt(1), b);
    EXPECT_EQ(back->TextAt(3), text);
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text(text + "\r\n" + text), Variant::Text(b), Variant());
    // Two lines in one note, so the joining is checked for Hangul as well.
    auto note = pb.rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(2), text + "\r\n" + text);

    // A raw client sees the bytes of the configured encoding, and what it sends in the other
    // encoding is still read as the same text.
    RawIrcClient raw;
    std::string rawNick = Plain("hraw");
    ASSERT_TRUE(raw.connect(Server().host(), Server().port()));
    ASSERT_TRUE(raw.registerAs(rawNick));
    raw.sendLine("JOIN " + onWire(room, enc));
    ASSERT_TRUE(RawLine(raw, " 366 "));
    DispatchDriver(cha).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                     Variant::Text(text), Variant(), Variant());
    // Name and text are compared as bytes in the configured encoding.
    EXPECT_TRUE(RawLine(raw, "PRIVMSG " + onWire(room, enc) + " :" + onWire(text, enc)));
    // The room is addressed in the encoding it was made with, or the line would go to a different
    // channel; the text alone is in the other one.
    raw.sendLine("PRIVMSG " + onWire(room, enc) + " :" + onWire(text, other));
    auto fromRaw = pa.rec()->WaitFor(
        event::kMessage, [&](const Event& e) { return e.TextAt(1) == Wrapped(rawNick); });
    ASSERT_TRUE(fromRaw);
    EXPECT_EQ(fromRaw->TextAt(3), text);
}

// For the server, names are bytes, and the same Hangul name has different bytes in the two
// encodings. B must therefore address a room or a user by the bytes it received, not by converting
// the name it shows with its own setting.
TEST_P(Hangul, APeerOnTheOtherEncodingFindsJoinsAndAnswersByTheNamesItWasShown) {
    const irc::WireEncoding enc = GetParam().encoding;
    const irc::WireEncoding other =
        enc == irc::WireEncoding::Utf8 ? irc::WireEncoding::Cp949 : irc::WireEncoding::Utf8;
    const std::string tag = Unique("");
    std::string room = Ko("#사랑방") + tag;
    std::string a = Ko("_박지성") + tag + "_";
    std::string b = Ko("_최민수") + tag + "_";
    Peer& pa = LoggedIn(a, enc);
    auto cha = pa.CreateAndWait(room);
    ASSERT_TRUE(cha);
    Peer& pb = LoggedIn(b, other);

    // B finds the room by listing, under the name it reads, and enters by that name.
    pb.driver().InvokeMethod(dispid::kListChannels, pb.NewItems());
    ASSERT_TRUE(pb.rec()->WaitFor(event::kListDone));
    bool listed = false;
    for (const auto& e : pb.rec()->Of(event::kChannelProperty)) {
        listed = listed || e.ItemText(1, "Name") == room;
    }
    ASSERT_TRUE(listed);
    // Entering with B's own bytes would make a new, empty room of the same looks. Finding the host
    // there, checked below, shows that it is the same one.
    auto chb = pb.JoinAndWait(room);
    ASSERT_TRUE(chb);
    ASSERT_TRUE(
        pa.rec()->WaitFor(event::kAddMember, [&](const Event& e) { return e.TextAt(1) == b; }));
    // Modes are part of the check, since A made the room and must be shown as its host.
    bool sawHost = false;
    for (const auto& e : pb.rec()->Of(event::kAddMember)) {
        sawHost = sawHost || (e.TextAt(1) == a && e.ItemInt(2, "Modes") == mschatpr::member::kHost);
    }
    EXPECT_TRUE(sawHost);

    // Everything addressed by those names reaches A.
    std::string text = Ko("어서 오세요");
    DispatchDriver(chb).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                     Variant::Text(text), Variant(), Variant());
    DispatchDriver(chb).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                     Variant::Text(text), Variant::Text(a), Variant());
    pb.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text(text), Variant::Text(a), Variant());
    // The three waits have conditions on kind, sender and text, as a chat line and a whisper with
    // the same text arrive under the same event id.
    ASSERT_TRUE(pa.rec()->WaitFor(event::kMessage, [&](const Event& e) {
        return e.IntAt(2) == 0 && e.TextAt(1) == b && e.TextAt(3) == text;
    }));
    ASSERT_TRUE(pa.rec()->WaitFor(event::kMessage, [&](const Event& e) {
        return e.IntAt(2) == mschatpr::message::kWhisper && e.ObjectAt(0) == cha &&
               e.TextAt(3) == text;
    }));
    ASSERT_TRUE(pa.rec()->WaitFor(event::kPrivateMessage, [&](const Event& e) {
        return e.TextAt(0) == b && e.TextAt(2) == text;
    }));
    // A name sent in the wrong bytes would be answered by the server as unknown, which shows up as
    // an error.
    EXPECT_EQ(pb.rec()->Count(event::kError), 0u);
}

// The raw client's nickname is in UTF-8 in both runs. With the component set to CP949, each of its
// answers has to use bytes that differ from its own encoding.
TEST_P(Hangul, AnOrdinaryClientWithAHangulNameAndAConfabUserReachEachOther) {
    const irc::WireEncoding enc = GetParam().encoding;
    const std::string tag = Unique("");
    std::string room = "#" + Unique("hplain");
    std::string kim = Ko("_김철수") + tag + "_";
    Peer& pk = LoggedIn(kim, enc);
    auto chk = pk.CreateAndWait(room);
    ASSERT_TRUE(chk);
    // The raw client writes its nickname in UTF-8 whatever the component sends.
    std::string bob = Ko("이영희") + tag;
    std::string bobUtf8 = text::Cp949ToUtf8(bob);
    RawIrcClient raw;
    auto names = RawJoin(raw, bobUtf8, room);
    ASSERT_TRUE(names);
    // The component's own name is in its configured encoding, so this side is converted and the
    // raw client's is not.
    EXPECT_NE(names->find("@" + OnWire(OnIrc(kim), enc)), std::string::npos) << *names;
    auto arrived = pk.rec()->WaitFor(event::kAddMember,
                                     [&](const Event& e) { return e.TextAt(1) == Wrapped(bob); });
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->ItemText(2, "Nickname"), Wrapped(bob));

    raw.sendLine("PRIVMSG " + room + " :" + text::Cp949ToUtf8(Ko("안녕")));
    auto said = pk.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(said);
    EXPECT_EQ(said->TextAt(1), Wrapped(bob));
    EXPECT_EQ(said->TextAt(3), Ko("안녕"));
    // Addressed by the bytes under which the component registered.
    raw.sendLine("PRIVMSG " + OnWire(OnIrc(kim), enc) + " :note");
    auto note = pk.rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(0), Wrapped(bob));

    // Answered under the bytes it came in, whichever encoding the component sends.
    DispatchDriver(chk).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                     Variant::Text("psst"), Variant::Text(Wrapped(bob)), Variant());
    auto whisper = RawLine(raw, " PRIVMSG " + bobUtf8 + " :[" + room + "] psst");
    ASSERT_TRUE(whisper);
    EXPECT_TRUE(whisper->starts_with(":" + OnWire(OnIrc(kim), enc) + "!")) << *whisper;
    pk.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text("a note"), Variant::Text(Wrapped(bob)), Variant());
    EXPECT_TRUE(RawLine(raw, " PRIVMSG " + bobUtf8 + " :a note"));
    // The kick names a person in another place of the line than a message does, so it is checked
    // on its own.
    DispatchDriver(chk).InvokeMethod(dispid::kKickMember, Wrapped(bob), Variant::Text("bye"));
    EXPECT_TRUE(RawLine(raw, " KICK " + room + " " + bobUtf8 + " "));
    auto kicked = pk.rec()->WaitFor(event::kKickMember);
    ASSERT_TRUE(kicked);
    EXPECT_EQ(kicked->TextAt(1), Wrapped(bob));
    EXPECT_EQ(pk.rec()->Count(event::kError), 0u);
}

// Runs the Hangul tests once for each encoding and names them after the label.
INSTANTIATE_TEST_SUITE_P(Encodings, Hangul,
                         ::testing::Values(HangulCase{"Utf8", irc::WireEncoding::Utf8},
                                           HangulCase{"Cp949", irc::WireEncoding::Cp949}),
                         [](const ::testing::TestParamInfo<HangulCase>& p) {
                             return std::string(p.param.label);
                         });

// The server is killed while we are in three rooms, one of them private: the rooms stay
// ours, and once the server is back and we log in again they are entered again by
// themselves, the private one private again.
TEST_P(EveryServer, AKilledServerKeepsTheRoomsUntilTheyAreEnteredAgain) {
    // A server of its own, since killing the shared one would take the other tests' connections
    // with it.
    auto own = IrcServer::Make(kind());
    ASSERT_TRUE(own->start()) << own->lastError();
    Peer& p = NewPeer();
    const std::string nick = Nick("doomed");
    ASSERT_TRUE(p.Login(*own, nick));
    std::vector<Ref<automation::Dispatch>> channels;
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        names.push_back("#" + Unique("doom"));
        // The second of the three is private with a key, so its return can be checked separately
        // at index 1.
        auto ch = i == 1 ? p.CreateAndWait(names.back(), "pw12", mschatpr::channel::kCreatePrivate)
                         : p.CreateAndWait(names.back());
        ASSERT_TRUE(ch);
        channels.push_back(ch);
    }
    std::size_t from = p.rec()->events().size();
    own->kill();
    ASSERT_TRUE(
        p.rec()->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 0; }));
    // Just the error and the closed connection: no event for any of the rooms, which the control
    // would otherwise close.
    EXPECT_EQ(p.rec()->IdsSince(from),
              (std::vector<automation::DispId>{event::kError, event::kConnectionState}));
    for (auto& ch : channels) {
        DispatchDriver c(ch);
        // The channel still counts as open while there is no connection, yet sending through it
        // must fail at once instead of losing the text.
        EXPECT_EQ(c.GetProperty(dispid::kChannelState).ToI4(), 2);
        try {
            c.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text("x"),
                           Variant(), Variant());
            ADD_FAILURE() << "sent on a dead connection";
        } catch (const DispatchError& e) {
            EXPECT_EQ(e.wCode(), code::kNotConnected);
        }
    }

    ASSERT_TRUE(own->restart()) << own->lastError();
    // Taken anew, so that the events of the first entry do not count as the return.
    from = p.rec()->events().size();
    ASSERT_TRUE(p.Login(*own, nick));
    ASSERT_TRUE(WaitUntil([&] {
        // A set of the objects, so a room reported twice is not counted for one that has not come
        // back. The objects stay alive through the channels list, which keeps the bare pointers
        // valid.
        std::set<automation::Dispatch*> open;
        for (std::size_t i = from; i < p.rec()->events().size(); ++i) {
            const Event& e = p.rec()->events()[i];
            // The end of a member list (5) is the last sign of an entry that every room gives,
            // with a topic or without.
            if (e.id == event::kListDone && e.IntAt(1) == 5) {
                open.insert(e.ObjectAt(0).get());
            }
        }
        return open.size() == channels.size();
    }));
    // The rooms may report their state again on return, but no value other than open.
    for (std::size_t i = from; i < p.rec()->events().size(); ++i) {
        const Event& e = p.rec()->events()[i];
        if (e.id == event::kChannelState) {
            EXPECT_EQ(e.IntAt(1), 2) << "no room closes";
        }
    }
    EXPECT_EQ(p.rec()->Count(event::kChannelError), 0u);
    // They are on the server again, and the private one keeps its password.
    RawIrcClient raw;
    ASSERT_TRUE(raw.connect(own->host(), own->port()));
    ASSERT_TRUE(raw.registerAs(Plain("nosy")));
    // Asks again until the key is there, because the room's modes are set after it has been
    // entered and the raw client may look too early.
    EXPECT_TRUE(WaitUntil([&] {
        raw.sendLine("MODE " + names[1]);
        auto reply = RawLine(raw, " 324 ", std::chrono::seconds(2));
        // What follows the room's name in the 324 answer. For " +knt pw12" the search for a blank
        // from position 2 ends the mode letters, so a "k" in a parameter is not mistaken for the
        // mode.
        const std::string modes =
            reply ? reply->substr(reply->find(names[1]) + names[1].size()) : "";
        return modes.rfind(" +", 0) == 0 &&
               modes.substr(0, modes.find(' ', 2)).find('k') != std::string::npos;
    })) << "the private room came back without its password";
    raw.sendLine("JOIN " + names[1]);
    // 475 is the refusal for a wrong or absent key; the same client then gets in with the right
    // one.
    EXPECT_TRUE(RawLine(raw, " 475 "));
    raw.sendLine("JOIN " + names[1] + " pw12");
    EXPECT_TRUE(RawLine(raw, " 366 "));
    // The client must be inside this room to hear the line that is sent next.
    raw.sendLine("JOIN " + names[2]);
    ASSERT_TRUE(RawLine(raw, " 366 "));
    // Sent through the channel object from before the kill, which must work again without being
    // replaced.
    DispatchDriver(channels[2])
        .InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text("back"),
                      Variant(), Variant());
    EXPECT_TRUE(RawLine(raw, " PRIVMSG " + names[2] + " :back"));
}

// After a restart an ordinary client is back first in the private room and holds it anew,
// open; the room we find empty we make again. The first is as the server has it and says
// what it came back without; the second gets its topic back, as its key and limit.
TEST_P(EveryServer, ARoomEnteredAgainAfterARestartIsSetBackOrSaysWhatItLacks) {
    auto own = IrcServer::Make(kind());
    ASSERT_TRUE(own->start()) << own->lastError();
    Peer& p = NewPeer();
    const std::string nick = Nick("back");
    ASSERT_TRUE(p.Login(*own, nick));
    const std::string locked = "#" + Unique("locked");
    const std::string open = "#" + Unique("topic");
    auto lockedCh = p.CreateAndWait(locked, "pw12", mschatpr::channel::kCreatePrivate, 5);
    auto openCh = p.CreateAndWait(open);
    ASSERT_TRUE(lockedCh && openCh);
    DispatchDriver(openCh).InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                                        Variant::Text("old topic"));
    // The topic has to be confirmed before the kill, as it is the confirmed value that can be set
    // again.
    ASSERT_TRUE(p.rec()->WaitFor(event::kChannelPropertyChanged));
    own->kill();
    ASSERT_TRUE(
        p.rec()->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 0; }));
    ASSERT_TRUE(own->restart()) << own->lastError();
    RawIrcClient first;
    ASSERT_TRUE(first.connect(own->host(), own->port()));
    ASSERT_TRUE(first.registerAs(Plain("first")));
    // No key is needed: to the restarted server this is a new room. The join must be finished
    // before the component logs in, or the component could be first.
    first.sendLine("JOIN " + locked);
    ASSERT_TRUE(RawLine(first, " 366 "));
    // The position before the second login, for the search through its events below.
    const std::size_t from = p.rec()->events().size();
    ASSERT_TRUE(p.Login(*own, nick));
    auto told = p.rec()->WaitFor(event::kChannelError);
    ASSERT_TRUE(told);
    // The report belongs to the room that was lost and names, in this order, host rights, key and
    // limit.
    EXPECT_EQ(told->ObjectAt(0), lockedCh);
    EXPECT_EQ(told->IntAt(1), code::kRejoinedWithout);
    EXPECT_EQ(told->TextAt(2),
              Ko("다시 들어온 대화방에서 되찾지 못한 것:\r\n방장 권한, 암호, 정원"));
    DispatchDriver lockedRoom(lockedCh);
    // Reads a numeric property of the room in the two steps that reading takes: the items object
    // first, then the value under the same name.
    const auto item = [&](const char* name) {
        return DispatchDriver(
                   lockedRoom.GetProperty(dispid::kChannelProperty, std::string(name)).ToDispatch())
            .GetProperty(dispid::kItem, std::string(name))
            .ToI4();
    };
    // The channel object shows what the server has now, public and without a limit (-1), not the
    // settings from before the restart.
    EXPECT_EQ(item("Modes"), mschatpr::channel::kPublic);
    EXPECT_EQ(item("MaxMemberCount"), -1);
    // Setting a mode without being operator would be refused, so no change of rights may be
    // reported for this room.
    for (std::size_t i = from; i < p.rec()->events().size(); ++i) {
        const Event& e = p.rec()->events()[i];
        EXPECT_FALSE(e.id == event::kMemberPropertyChanged && e.ObjectAt(0) == lockedCh &&
                     e.TextAt(3) == "Modes")
            << "no host rights in the room the other holds";
    }
    // The room made again has its topic back.
    RawIrcClient probe;
    ASSERT_TRUE(probe.connect(own->host(), own->port()));
    ASSERT_TRUE(probe.registerAs(Plain("probe")));
    // The topic is sent after the room has been made again, so the listing is repeated until it
    // shows.
    EXPECT_TRUE(WaitUntil([&] {
        probe.sendLine("LIST " + open);
        auto reply = RawLine(probe, " 322 ", std::chrono::seconds(2));
        // Reads to the end of the listing, so that the next round does not take a leftover line
        // for its own answer.
        RawLine(probe, " 323 ", std::chrono::seconds(2));
        return reply && reply->find("old topic") != std::string::npos;
    })) << "the topic did not come back";
}

// The server's certificate is its own, which the system does not know. Three peers differ in their
// settings alone: one is given that certificate as its authority, one has the defaults, and one
// does not verify.
TEST_F(Component, TlsLoginVerifiesTheServer) {
    InspircdServer tls({.tls = true});
    ASSERT_TRUE(tls.start()) << tls.lastError();
    // The scheme ircs asks for TLS from the start, so the server's TLS port has to be named with
    // it.
    const std::string address = "ircs://127.0.0.1:" + std::to_string(tls.tlsPort());

    Peer& trusting = NewPeer();
    // Settings are changed before the login, as they are needed when the connection is made.
    trusting.control().settings().tlsCaFile = tls.certificatePath();
    trusting.AskLogin(address, Nick("tls"), "t");
    ASSERT_TRUE(trusting.rec()->WaitFor(event::kConnectionState,
                                        [](const Event& e) { return e.IntAt(0) == 4; }));
    auto ch = trusting.CreateAndWait("#" + Unique("tls"));
    EXPECT_TRUE(ch);

    // A certificate nobody vouches for is refused: no login, a reason, state 0.
    Peer& wary = NewPeer();
    wary.AskLogin(address, Nick("wary"), "t");
    ASSERT_TRUE(wary.rec()->WaitFor(event::kConnectionState,
                                    [](const Event& e) { return e.IntAt(0) == 0; }));
    EXPECT_EQ(wary.rec()->Count(event::kError), 1u);
    // Goes through all states, because a login followed by a close would also end in 0.
    for (const auto& e : wary.rec()->Of(event::kConnectionState)) {
        EXPECT_NE(e.IntAt(0), 4);
    }

    // Verification turned off takes any certificate.
    Peer& blind = NewPeer();
    blind.control().settings().tlsVerifyPeer = false;
    blind.AskLogin(address, Nick("blind"), "t");
    ASSERT_TRUE(blind.rec()->WaitFor(event::kConnectionState,
                                     [](const Event& e) { return e.IntAt(0) == 4; }));
    EXPECT_EQ(blind.rec()->Count(event::kError), 0u);
}

// Two servers form one network, with a component on each. The hub has to run before the leaf,
// which connects to it, and each needs a name and an id of its own.
TEST_F(Component, UsersOnTwoLinkedServersChat) {
    InspircdServer hub({.serverName = "hub.confab.test",
                        .serverId = "1HB",
                        .acceptLinksFrom = {"leaf.confab.test"}});
    ASSERT_TRUE(hub.start()) << hub.lastError();
    InspircdServer leaf({.serverName = "leaf.confab.test", .serverId = "2LF", .linkTo = &hub});
    ASSERT_TRUE(leaf.start()) << leaf.lastError();
    // Without the link the two users would be on separate networks, and each could make a room of
    // the same name.
    ASSERT_TRUE(hub.waitForLink("leaf.confab.test")) << hub.logText();

    std::string room = "#" + Unique("linked");
    std::string a = Nick("hubuser");
    std::string b = Nick("leafuser");
    Peer& pa = LoggedIn(a, irc::WireEncoding::Utf8, &hub);
    Peer& pb = LoggedIn(b, irc::WireEncoding::Utf8, &leaf);
    auto cha = pa.CreateAndWait(room);
    auto chb = pb.JoinAndWait(room);
    ASSERT_TRUE(cha && chb);
    DispatchDriver(cha).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                     Variant::Text(Ko("허브에서 안녕")), Variant(), Variant());
    auto m = pb.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->TextAt(3), Ko("허브에서 안녕"));
    DispatchDriver(chb).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                     Variant::Text("leaf says hi"), Variant(), Variant());
    auto back = pa.rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->TextAt(1), b);
    EXPECT_EQ(back->TextAt(3), "leaf says hi");
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text("over\r\nthe link"), Variant::Text(b), Variant());
    // The parts of a note have to pass both servers with what marks them as parts, or two notes
    // would arrive.
    auto note = pb.rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(2), "over\r\nthe link");
}

// After a split the servers link again and tell each other's channels: the host modes that
// come of it are set by a server, which is nobody in the room.
TEST_F(Component, HostModesThatAServerSetsAfterANetjoinAreCreditedToNoMember) {
    InspircdServer hub({.serverName = "hub.confab.test",
                        .serverId = "1HB",
                        .acceptLinksFrom = {"leaf.confab.test"}});
    ASSERT_TRUE(hub.start()) << hub.lastError();
    InspircdServer leaf({.serverName = "leaf.confab.test", .serverId = "2LF", .linkTo = &hub});
    ASSERT_TRUE(leaf.start()) << leaf.lastError();
    ASSERT_TRUE(hub.waitForLink("leaf.confab.test")) << hub.logText();

    // The room's host is on the leaf, the component on the hub.
    std::string room = "#" + Unique("split");
    // Placed on the leaf and first in the room, so it is an operator there, and its rights are
    // what the leaf announces when it comes back.
    RawIrcClient host;
    std::string hostNick = Plain("leafhost");
    ASSERT_TRUE(host.connect(leaf.host(), leaf.port()));
    ASSERT_TRUE(host.registerAs(hostNick));
    host.sendLine("JOIN " + room);
    ASSERT_TRUE(RawLine(host, " 366 "));
    Peer& p = LoggedIn(Nick("hubuser"), irc::WireEncoding::Utf8, &hub);
    auto ch = p.JoinAndWait(room);
    ASSERT_TRUE(ch);

    RawIrcClient oper;
    ASSERT_TRUE(oper.connect(hub.host(), hub.port()));
    ASSERT_TRUE(oper.registerAs(Plain("oper")));
    // Cutting a link needs operator rights on the server; 381 confirms that they were granted.
    oper.sendLine(std::string("OPER ") + IrcServer::kOperName + " " + hub.operPassword());
    ASSERT_TRUE(RawLine(oper, " 381 "));
    // Clears the entry's events, so the departure and the mode change found below belong to the
    // split.
    p.rec()->Clear();
    oper.sendLine("SQUIT leaf.confab.test :split");
    // The host goes with the split and comes back with the leaf, which links again by itself.
    ASSERT_TRUE(p.rec()->WaitFor(event::kRemoveMember));
    // The leaf has to connect again by itself first, hence the 30 seconds.
    auto moded = p.rec()->WaitFor(
        event::kMemberPropertyChanged, [](const Event& e) { return e.TextAt(3) == "Modes"; },
        std::chrono::seconds(30));
    ASSERT_TRUE(moded);
    EXPECT_EQ(moded->TextAt(1), Wrapped(hostNick));
    EXPECT_EQ(moded->IntAt(5), mschatpr::member::kHost);
    // The argument that otherwise names the member who made the change.
    EXPECT_EQ(moded->TextAt(2), "");
    // Looks at every argument of every event since the split for the server's name in wrapped
    // form. Arguments that are not text count as empty.
    for (const Event& e : p.rec()->events()) {
        for (std::size_t i = 0; i < e.args.size(); ++i) {
            EXPECT_NE(automation::TextOf(e.args[i]).value_or(""), "_leaf.confab.test_")
                << "event " << e.id;
        }
    }
}

}  // namespace
}  // namespace chatpr::test
