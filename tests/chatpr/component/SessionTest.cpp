// The session fed raw server lines through a scripted link: what each line makes of the
// events, and what each operation puts on the wire. No socket, no server.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/LinkedComponent.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;
using automation::DispId;
using Ids = std::vector<DispId>;
using LinesOut = std::vector<std::string>;
using Call = std::function<void(LinkedComponent&, DispatchDriver&)>;

// The failure a call raises in a component logged in and inside #a; nothing if it was taken.
std::optional<automation::DispatchError> FailureOf(LinkedComponent& comp, const Call& call) {
    // The room is entered before the call so that a member-level call has a real room to act on.
    // Enter must leave nothing in the sent lines, because callers compare TakeSent with the call's
    // own output afterwards, down to an empty list.
    comp.LogIn();
    auto ch = comp.Enter();
    DispatchDriver driver(ch);
    try {
        call(comp, driver);
    } catch (const automation::DispatchError& e) {
        // The error is copied out because the room and its driver go away on return. The component
        // belongs to the caller and lives on, so a test can still check that the failed call put
        // nothing on the wire. An exception of another type is not caught here and fails the test.
        return e;
    }
    return std::nullopt;
}

// Each row runs in a fresh component, so no row can see names or rooms left by another. The
// comparison is exact and ordered: an extra event, a missing one or two swapped ones fail the row,
// and an empty list means that the lines must stay silent.
TEST(SessionLines, EachServerLineInAnEnteredRoomGivesItsEvents) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        Ids events;
    };
    // Some rows give more or fewer events than lines. A kick of x gives the kick and then the
    // removal, while a kick of ourselves gives the kick and then the room's state. The two note
    // parts give one event, so the first part has to wait for the second. The ACTION text is split
    // into two literals because a hex escape takes every hex digit that follows, and \x01A would
    // swallow the A.
    const Case cases[] = {
        {"someone joins", {":y!u@h JOIN #a"}, {event::kAddMember}},
        {"a member leaves", {":x!u@h PART #a :bye"}, {event::kRemoveMember}},
        {"a member quits", {":x!u@h QUIT :gone"}, {event::kRemoveMember}},
        {"a member is kicked",
         {":x!u@h KICK #a x :out"},
         {event::kKickMember, event::kRemoveMember}},
        {"a member is made host", {":x!u@h MODE #a +o x"}, {event::kMemberPropertyChanged}},
        {"a voice is no host", {":x!u@h MODE #a +v x"}, {}},
        {"a member is renamed", {":x!u@h NICK z"}, {event::kMemberPropertyChanged}},
        {"the topic changes", {":x!u@h TOPIC #a :news"}, {event::kChannelPropertyChanged}},
        {"a chat line", {":x!u@h PRIVMSG #a :hi"}, {event::kMessage}},
        {"an action",
         {":x!u@h PRIVMSG #a :\x01"
          "ACTION waves\x01"},
         {event::kMessage}},
        {"a client query", {":x!u@h PRIVMSG #a :\x01VERSION\x01"}, {}},
        {"a whisper with its mark", {":x!u@h PRIVMSG me :[#a] psst"}, {event::kMessage}},
        {"a whisper with its tag",
         {"@+draft/channel-context=#a :x!u@h PRIVMSG me :psst"},
         {event::kMessage}},
        {"a private message", {":x!u@h PRIVMSG me :hello"}, {event::kPrivateMessage}},
        {"a note of two parts",
         {":x!u@h PRIVMSG me :[1/2] a", ":x!u@h PRIVMSG me :[2/2] b"},
         {event::kPrivateMessage}},
        {"an invitation", {":x!u@h INVITE me #b"}, {event::kInvitation}},
        {"we are kicked", {":x!u@h KICK #a me :out"}, {event::kKickMember, event::kChannelState}},
        {"we leave", {":me!tester@h PART #a"}, {event::kChannelState}},
        {"a line for a room we are not in", {":x!u@h PRIVMSG #zz :hi", ":x!u@h TOPIC #zz :t"}, {}},
        // Only members give member events.
        {"a kick of someone not there", {":x!u@h KICK #a ghost :out"}, {}},
        {"a host made of someone not there", {":x!u@h MODE #a +o ghost"}, {}},
        {"a member renamed into a ghost's place", {":ghost!u@h NICK z", ":ghost!u@h PART #a"}, {}},
        {"a host made and a ghost",
         {":x!u@h MODE #a +oo ghost x"},
         {event::kMemberPropertyChanged}},
        {"an unknown command", {":x!u@h WALLOPS :hey", ":irc.local 999 me :what"}, {}},
        // Replies read for their text that come without any parameter.
        {"bare refusals",
         {":s 431", ":s 467", ":s 479", ":s 489"},
         {event::kError, event::kError, event::kError, event::kError}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        comp.Enter();
        // Logging in and entering have recorded events already. The mark is taken after them and
        // before the lines are fed, so that only what the lines bring is compared.
        std::size_t from = comp.rec().events().size();
        comp.Feed(c.lines);
        EXPECT_EQ(comp.rec().IdsSince(from), c.events);
        EXPECT_TRUE(comp.rec().misfits().empty());
    }
}

TEST(SessionLines, EnteringReportsStateMembersEndAndTopicInThatOrder) {
    LinkedComponent comp;
    comp.LogIn();
    auto ch = comp.NewChannel();
    DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text("#a"), Variant::Text(""));
    EXPECT_EQ(comp.TakeSent(), LinesOut{"JOIN #a"});
    comp.Feed({":me!tester@h JOIN #a", ":irc.local 332 me #a :the topic",
               ":irc.local 353 me = #a :@x +y me", ":irc.local 366 me #a :End"});
    // Index 3 skips what the login told before the join, so a login that told one event more would
    // shift this list. The topic's 332 comes right after the JOIN, before the names, yet its event
    // is expected last: the session has to hold the topic until the member list has ended.
    EXPECT_EQ(comp.rec().IdsSince(3),
              (Ids{event::kChannelState, event::kAddMember, event::kAddMember, event::kAddMember,
                   event::kListDone, event::kChannelPropertyChanged}));
    auto members = comp.rec().Of(event::kAddMember);
    // Names reach the control wrapped in underscores and without their status mark. From "@x +y
    // me" the first member is "_x_" with the host flag, and the second, with only a voice, counts
    // as ordinary.
    EXPECT_EQ(members[0].TextAt(1), "_x_");
    EXPECT_EQ(members[0].ItemInt(2, "Modes"), mschatpr::member::kHost);
    EXPECT_EQ(members[1].ItemInt(2, "Modes"), mschatpr::member::kOrdinary);
    // The channel's modes and the members' idents are asked for.
    EXPECT_EQ(comp.TakeSent(), (LinesOut{"MODE #a", "WHO #a"}));
    // The parameters follow the order of the letters: in "+kl key 7" the k takes "key" and the l
    // takes 7. The room then reads as private although no other mode is set, because a key is
    // enough for that.
    comp.Feed(":irc.local 324 me #a +kl key 7");
    // Reading a property takes two steps: the room answers with an items object for the name, and
    // the value is then read from that object under the same name.
    auto item = [&](const char* name) {
        DispatchDriver items(DispatchDriver(ch)
                                 .GetProperty(dispid::kChannelProperty, std::string(name))
                                 .ToDispatch());
        return items.GetProperty(dispid::kItem, std::string(name));
    };
    EXPECT_EQ(item("MaxMemberCount").ToI4(), 7);
    EXPECT_EQ(item("Modes").ToI4(), mschatpr::channel::kPrivate);
    EXPECT_EQ(automation::TextOf(item("Keyword")), "key");
}

// Entering a room nobody was in makes us its operator: once the members are told, that is
// reported as our new modes, as if someone had given them, so that we are its host. A room
// we created is ours from the start and needs no report.
TEST(SessionLines, EnteringAnEmptyRoomReportsUsAsItsHost) {
    // The report hangs on our own mark in the names, not on being alone: "@x @me" is reported and
    // "@x me" is not. Somebody else's mark must not be taken for ours.
    struct Case {
        const char* what;
        const char* names;
        bool reported;
    };
    const Case cases[] = {
        {"alone and operator", "@me", true},
        {"with others, not operator", "@x me", false},
        {"with others, operator too", "@x @me", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        auto ch = comp.NewChannel();
        DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text("#a"),
                                        Variant::Text(""));
        const std::size_t from = comp.rec().events().size();
        comp.Feed({":me!tester@h JOIN #a", std::string(":irc.local 353 me = #a :") + c.names,
                   ":irc.local 366 me #a :End"});
        // The list is checked for being empty first because ids.back() below would be undefined on
        // an empty one.
        const Ids ids = comp.rec().IdsSince(from);
        ASSERT_FALSE(ids.empty());
        const auto modes = comp.rec().Of(event::kMemberPropertyChanged);
        // The search takes an id but no starting point, so it covers the login and the join too.
        // For this row that is the stronger check: no change of a member's modes may have been
        // told at any time.
        if (!c.reported) {
            EXPECT_TRUE(modes.empty());
            continue;
        }
        ASSERT_EQ(modes.size(), 1u);
        EXPECT_EQ(ids.back(), event::kMemberPropertyChanged) << "after the members' end";
        EXPECT_EQ(modes[0].TextAt(1), "_me_");
        EXPECT_EQ(modes[0].TextAt(3), "Modes");
    }

    // The names are the same "@me" as in the first row above, so only the way of entering differs.
    // The arguments of the create are the name, the key, the mode and the member limit. The
    // component must remember that it created the room, since the server's lines alone look like
    // those of an ordinary join into an empty one.
    LinkedComponent comp;
    comp.LogIn();
    DispatchDriver(comp.NewChannel())
        .InvokeMethod(dispid::kCreateChannel, Variant::Text("#new"), Variant::Text(""),
                      Variant(mschatpr::channel::kCreatePublic), Variant(4));
    comp.Feed(
        {":me!tester@h JOIN #new", ":irc.local 353 me = #new :@me", ":irc.local 366 me #new :End"});
    EXPECT_TRUE(comp.rec().Of(event::kMemberPropertyChanged).empty());
}

// Servers put the kicker's nickname where a kick has no reason; that is told as none.
// A server sets modes and topics too (after a netjoin): they are told as set by nobody,
// not by a member named after the server.
TEST(SessionLines, ModesAndTopicsThatAServerSetsAreSetByNobody) {
    struct Case {
        const char* source;
        const char* setter;
    };
    // Both rows send the same two lines and differ only in the source. With "irc.local" the setter
    // is the empty text, not "_irc.local_"; with "x!u@h" it is "_x_".
    const Case cases[] = {
        {"irc.local", ""},
        {"x!u@h", "_x_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        LinkedComponent comp;
        comp.LogIn();
        comp.Enter("#a", "x y");
        // Entering records events of its own. They are dropped here so that the two counts of
        // exactly one below belong to the fed MODE and TOPIC alone.
        comp.rec().Clear();
        comp.Feed({std::string(":") + c.source + " MODE #a +o y",
                   std::string(":") + c.source + " TOPIC #a :news"});
        // The places of the arguments matter here. In the member event, 1 is the member changed, 2
        // the setter and 5 the new value; in the channel event below, 1 is the setter and 4 the
        // new value.
        auto moded = comp.rec().Of(event::kMemberPropertyChanged);
        ASSERT_EQ(moded.size(), 1u);
        EXPECT_EQ(moded[0].TextAt(1), "_y_");
        EXPECT_EQ(moded[0].IntAt(5), mschatpr::member::kHost);
        EXPECT_EQ(moded[0].TextAt(2), c.setter);
        auto topic = comp.rec().Of(event::kChannelPropertyChanged);
        ASSERT_EQ(topic.size(), 1u);
        EXPECT_EQ(topic[0].TextAt(1), c.setter);
        EXPECT_EQ(topic[0].TextAt(4), "news");
    }
}

TEST(SessionLines, AKickWithoutAReasonIsToldWithoutOne) {
    struct Case {
        const char* line;
        const char* reason;
    };
    // The reason is compared as a whole with the kicker's nickname. ":x" from x!u@h becomes no
    // reason, but ":x y" stays "x y" although it begins with the nickname. A missing parameter and
    // an empty one end the same way, and the rule holds as well when we are the one kicked.
    const Case cases[] = {
        {":x!u@h KICK #a y :x", ""},      {":x!u@h KICK #a y", ""},
        {":x!u@h KICK #a y :", ""},       {":x!u@h KICK #a y :spam", "spam"},
        {":x!u@h KICK #a y :x y", "x y"}, {":x!u@h KICK #a me :x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LinkedComponent comp;
        comp.LogIn();
        comp.Enter("#a", "@x y");
        comp.Feed(c.line);
        const auto kicks = comp.rec().Of(event::kKickMember);
        ASSERT_EQ(kicks.size(), 1u);
        // The kicker is still told as argument 2 when the reason is dropped, so nothing is lost by
        // leaving out a reason that only repeats the name.
        EXPECT_EQ(kicks[0].TextAt(2), "_x_");
        EXPECT_EQ(kicks[0].TextAt(3), c.reason);
    }
}

// A join refused while the room listing still waits for that room's modes (a server whose
// LIST shows none, as ngIRCd's): the refusal is the join's, so that a password is asked
// for and the room is given back; the listing takes the modes' own answer after it.
TEST(SessionLines, AJoinRefusedWhileTheListingAsksForThatRoomsModesIsTheJoins) {
    LinkedComponent comp;
    comp.LogIn();
    comp.driver().InvokeMethod(dispid::kListChannels, comp.NewItems());
    // The 322 row has a plain topic without a "[+modes]" mark, so the listing cannot tell #k yet
    // and waits for a 324 even though the 323 has come. From here on there are two possible owners
    // for an error about #k: this pending question and the join sent below.
    comp.Feed(std::vector<std::string>{":irc.local 322 me #k 1 :t", ":irc.local 323 me :End"});
    auto ch = comp.NewChannel();
    DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text("#k"), Variant::Text(""));
    const std::size_t from = comp.rec().events().size();
    comp.Feed(":irc.local 475 me #k :Cannot join channel (+k) -- Wrong channel key");
    const auto errors = comp.rec().Of(event::kChannelError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].IntAt(1), code::kPasswordNeeded);
    // The exact list also proves that the listing stayed quiet: no row and no end of list may
    // appear here. The error comes before the state, so the control learns why the room closed
    // before it hears that it did.
    EXPECT_EQ(comp.rec().IdsSince(from), (Ids{event::kChannelError, event::kChannelState}));

    // The refusal must not have used up the listing's question. The 324 now completes the row for
    // #k, with the key making it private, and only then is the list ended, once.
    comp.Feed(":irc.local 324 me #k +k");
    const auto rows = comp.rec().Of(event::kChannelProperty);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ItemInt(1, "Modes"), mschatpr::channel::kPrivate);
    EXPECT_EQ(comp.rec().Of(event::kListDone).size(), 1u);
}

// Each call runs in a fresh component that is already inside #a, and the lines are compared
// exactly and in order. The table is the place to see how the control's arguments turn into IRC:
// underscores around names are taken off, and a property change becomes a MODE or TOPIC line.
TEST(SessionLines, OperationsPutTheirLinesOnTheWire) {
    struct Case {
        const char* what;
        Call call;
        LinesOut lines;
    };
    const Case cases[] = {
        {"chat",
         [](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text("hi"),
                             Variant(), Variant());
         },
         {"PRIVMSG #a :hi"}},
        {"chat of two lines",
         [](auto&, auto& ch) {
             // A line break inside a message would end the IRC line on the wire, and the rest
             // would be read as a command of its own. A chat text is therefore split at the break
             // into two messages without any mark.
             ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                             Variant::Text("a\r\nb"), Variant(), Variant());
         },
         {"PRIVMSG #a :a", "PRIVMSG #a :b"}},
        {"whisper",
         [](auto&, auto& ch) {
             // A whisper goes to the nickname alone, so the wire would not say which room it
             // belongs to. The "[#a]" mark in front says so, and the table of server lines above
             // reads the same mark back as a room message rather than a private one.
             ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper, Variant::Text("s"),
                             Variant::Text("_x_"), Variant());
         },
         {"PRIVMSG x :[#a] s"}},
        {"note",
         [](auto& c, auto&) {
             // Unlike chat, the lines of a note are numbered. The receiving side puts "[1/2] a"
             // and "[2/2] b" together into one private message, as the table of server lines
             // shows, and it could not do so without the numbers.
             c.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                     Variant::Text("a\r\nb"), Variant::Text("_x_"), Variant());
         },
         {"PRIVMSG x :[1/2] a", "PRIVMSG x :[2/2] b"}},
        {"kick",
         [](auto&, auto& ch) {
             // A kick has room for a single reason, so its line break cannot become a second line
             // as in chat. It turns into one blank: "go\r\nnow" is sent as "go now".
             ch.InvokeMethod(dispid::kKickMember, std::string("_x_"), Variant::Text("go\r\nnow"));
         },
         {"KICK #a x :go now"}},
        {"invite",
         [](auto&, auto& ch) { ch.InvokeMethod(dispid::kInviteMember, std::string("_y_")); },
         {"INVITE y #a"}},
        {"host",
         [](auto&, auto& ch) {
             // The member's modes value is translated into a channel mode with the nickname as its
             // parameter: the host flag for "_x_" becomes "+o x".
             ch.InvokeMethod(dispid::kChangeMemberProperty, std::string("Modes"),
                             Variant(mschatpr::member::kHost), Variant::Text("_x_"));
         },
         {"MODE #a +o x"}},
        {"topic",
         [](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kChangeChannelProperty, std::string("Topic"),
                             Variant::Text("t"));
         },
         {"TOPIC #a :t"}},
        {"limit",
         [](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kChangeChannelProperty, std::string("MaxMemberCount"),
                             Variant(5));
         },
         {"MODE #a +l 5"}},
        {"key",
         [](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kChangeChannelProperty, std::string("Keyword"),
                             Variant::Text("k"));
         },
         {"MODE #a +k k"}},
        {"leave", [](auto&, auto& ch) { ch.InvokeMethod(dispid::kLeaveChannel); }, {"PART #a"}},
        // Asked again before the server answered (a second click on a slow server): the
        // leave is on its way already.
        {"leave twice",
         [](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kLeaveChannel);
             ch.InvokeMethod(dispid::kLeaveChannel);
         },
         {"PART #a"}},
        {"listing",
         [](auto& c, auto&) { c.driver().InvokeMethod(dispid::kListChannels, c.NewItems()); },
         {"LIST"}},
        {"users",
         [](auto& c, auto&) { c.driver().InvokeMethod(dispid::kListUsers, c.NewItems()); },
         {"WHO *"}},
        {"nickname",
         [](auto& c, auto&) {
             c.driver().InvokeMethod(dispid::kChangeNickname, std::string("_new_"));
         },
         {"NICK new"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        auto ch = comp.Enter();
        DispatchDriver driver(ch);
        c.call(comp, driver);
        EXPECT_EQ(comp.TakeSent(), c.lines);
    }
}

// The component in rooms of every kind when its connection is lost without its asking:
// #a and #b open (#b entered with a key), #c being left, #d being entered, #e being created.
struct LostInRooms {
    // The component is declared before the references to its rooms. Members are destroyed in
    // reverse order, so the references are let go while the component still exists.
    LinkedComponent comp;
    Ref<automation::Dispatch> a, b, c, d, e;
    std::size_t from = 0;

    // The order of the steps decides the state of each room at the loss. #a and #b get their full
    // answer, #c has sent a PART that is never answered, and #d and #e have asked to enter and
    // never hear back. #a comes before #b because the tests expect the rooms to be entered again
    // in the order they were made.
    LostInRooms() {
        comp.LogIn();
        a = comp.Enter("#a");
        b = comp.NewChannel();
        DispatchDriver(b).InvokeMethod(dispid::kJoinChannel, Variant::Text("#b"),
                                       Variant::Text("pw"));
        // In #b it is x who holds the operator mark, not us, so this room is one where we have no
        // host rights when the link goes.
        comp.Feed(
            {":me!tester@h JOIN #b", ":irc.local 353 me = #b :@x me", ":irc.local 366 me #b :End"});
        c = comp.Enter("#c");
        DispatchDriver(c).InvokeMethod(dispid::kLeaveChannel);
        d = comp.NewChannel();
        DispatchDriver(d).InvokeMethod(dispid::kJoinChannel, Variant::Text("#d"),
                                       Variant::Text(""));
        e = comp.NewChannel();
        DispatchDriver(e).InvokeMethod(dispid::kCreateChannel, Variant::Text("#e"),
                                       Variant::Text(""), Variant(mschatpr::channel::kCreatePublic),
                                       Variant(4));
        // What the set-up sent is thrown away and the event mark is taken before the link is
        // closed. Later checks then see only the lines of the next login, and the events counted
        // from the mark are those of the loss itself.
        comp.TakeSent();
        from = comp.rec().events().size();
        comp.Close(Link::Closed::Lost);
    }
    // Logs in again to the same server and ends its MOTD: what waited is entered again.
    std::vector<std::string> LogInAgain(const char* motdEnd = ":irc.local 376 me :End of MOTD") {
        comp.LogIn();
        // This check also empties the sent lines, so what is returned at the end is only what the
        // last line of the greeting brought out.
        EXPECT_EQ(comp.TakeSent(), std::vector<std::string>{}) << "nothing before the MOTD";
        comp.Feed(motdEnd);
        return comp.TakeSent();
    }
    // A state of 0 means closed. The set makes the order of the rooms irrelevant, but it also
    // hides a room that was closed twice, so the caller checks the number of events separately.
    // The raw pointers serve only for comparison; the references held in this struct keep the
    // rooms alive.
    std::set<automation::Dispatch*> ClosedSince(std::size_t at) {
        std::set<automation::Dispatch*> closed;
        for (std::size_t i = at; i < comp.rec().events().size(); ++i) {
            const auto& ev = comp.rec().events()[i];
            if (ev.id == event::kChannelState && ev.IntAt(1) == 0) {
                closed.insert(ev.ObjectAt(0).get());
            }
        }
        return closed;
    }
};

TEST(SessionLines, ALostLinkKeepsTheOpenRoomsAndClosesTheOthersBeforeTheConnection) {
    LostInRooms lost;
    LinkedComponent& comp = lost.comp;
    // Five events and no more: the error, one closing for each of #c, #d and #e, and the
    // connection's state at the end. #a and #b are missing because they wait. The connection comes
    // last so that the control hears of the closed rooms before it hears that it is offline.
    EXPECT_EQ(comp.rec().IdsSince(lost.from),
              (Ids{event::kError, event::kChannelState, event::kChannelState, event::kChannelState,
                   event::kConnectionState}));
    EXPECT_EQ(comp.rec().events().back().IntAt(0), 0);
    EXPECT_EQ(lost.ClosedSince(lost.from),
              (std::set<automation::Dispatch*>{lost.c.get(), lost.d.get(), lost.e.get()}))
        << "the rooms being left or entered close";
    // The open ones stay ours, but nothing can be done in them until they are back.
    for (const auto& ch : {lost.a, lost.b}) {
        // The room's state stays 2, the value of an open room, while there is no link. The control
        // therefore cannot tell from the state that sending will fail, and the failure has to
        // carry its own code.
        DispatchDriver room(ch);
        EXPECT_EQ(room.GetProperty(dispid::kChannelState).ToI4(), 2);
        // A plain check for a throw would not show which error it was. The failure is caught to
        // read its code, and the line after the call reports the case where nothing was thrown.
        try {
            room.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text("x"),
                              Variant(), Variant());
            ADD_FAILURE() << "sent without a connection";
        } catch (const automation::DispatchError& failure) {
            EXPECT_EQ(failure.wCode(), code::kNotConnected);
        }
    }
    // A second room for a channel that waits is refused; it would be entered twice.
    EXPECT_THROW(DispatchDriver(comp.NewChannel())
                     .InvokeMethod(dispid::kJoinChannel, Variant::Text("#A"), Variant::Text("")),
                 automation::DispatchError);

    // Back on the same server: entered again after its MOTD, in the order they were made,
    // each with its key; they report their opening and members afresh.
    EXPECT_EQ(lost.LogInAgain(), (LinesOut{"JOIN #a", "JOIN #b pw"}));
    // The mark is taken after the joins went out, so the list below shows that the room's events
    // wait for the server's answer and do not come with the JOIN.
    std::size_t back = comp.rec().events().size();
    comp.Feed(
        {":me!tester@h JOIN #a", ":irc.local 353 me = #a :@x y me", ":irc.local 366 me #a :End"});
    EXPECT_EQ(comp.rec().IdsSince(back),
              (Ids{event::kChannelState, event::kAddMember, event::kAddMember, event::kAddMember,
                   event::kListDone}));
    // The event must name the very object the control has held since before the loss. A new object
    // for #a would leave the control with a room that no longer answers.
    EXPECT_EQ(comp.rec().events()[back].ObjectAt(0), lost.a);
    EXPECT_EQ(comp.rec().events()[back].IntAt(1), 2);
    EXPECT_EQ(comp.TakeSent(), (LinesOut{"MODE #a", "WHO #a"}));
    DispatchDriver(lost.a).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                        Variant::Text("back"), Variant(), Variant());
    EXPECT_EQ(comp.TakeSent(), LinesOut{"PRIVMSG #a :back"});
}

// How a room that waits ends, whatever the server or the user does with it.
TEST(SessionLines, ARoomThatWaitsIsEnteredAgainOrClosedAsAJoinWouldBe) {
    using Then = std::function<void(LostInRooms&)>;
    struct Case {
        const char* what;
        Then before;                       // while the connection is down
        const char* motdEnd;               // how the server ends its greeting
        LinesOut sent;                     // at the greeting's end
        std::vector<std::string> answers;  // the server's answer to the joins
        Ids events;                        // from the answers on
        std::int32_t error;                // the code of the 113 told, 0 for none
    };
    const Then nothing = [](LostInRooms&) {};
    const char* motd = ":irc.local 376 me :End of MOTD";
    // The rows cover the ways a waiting room can end: entered, refused, left, removed, or waiting
    // once more. Refusals name only #b, so #a, which is still unanswered, must not give an event.
    // In the first row a bare JOIN without names is enough to tell the room's opening, and 422
    // ends the greeting just as 376 does.
    const Case cases[] = {
        {"no MOTD at all",
         nothing,
         ":irc.local 422 me :MOTD File is missing",
         {"JOIN #a", "JOIN #b pw"},
         {":me!tester@h JOIN #b"},
         {event::kChannelState},
         0},
        {"the room is full now",
         nothing,
         motd,
         {"JOIN #a", "JOIN #b pw"},
         {":irc.local 471 me #b :Cannot join channel (+l)"},
         {event::kChannelError, event::kChannelState},
         code::kChannelFull},
        {"the key has changed",
         nothing,
         motd,
         {"JOIN #a", "JOIN #b pw"},
         {":irc.local 475 me #b :Cannot join channel (+k)"},
         {event::kChannelError, event::kChannelState},
         code::kPasswordNeeded},
        {"we are banned",
         nothing,
         motd,
         {"JOIN #a", "JOIN #b pw"},
         {":irc.local 474 me #b :Cannot join channel (+b)"},
         {event::kChannelError, event::kChannelState},
         code::kBanned},
        {"the user left it meanwhile",
         [](LostInRooms& l) {
             // There is no link, so no PART can be sent and no answer will come. The leave has to
             // close the room by itself, and the closing is checked once the pending events are
             // drained. At the next greeting only #a is joined.
             const std::size_t at = l.comp.rec().events().size();
             DispatchDriver(l.b).InvokeMethod(dispid::kLeaveChannel);
             l.comp.Drain();
             EXPECT_EQ(l.ClosedSince(at), std::set<automation::Dispatch*>{l.b.get()});
         },
         motd,
         {"JOIN #a"},
         {},
         {},
         0},
        {"the control let go of it meanwhile",
         [](LostInRooms& l) {
             // The room is given up by its number through the object that holds the channels, not
             // by leaving it. The result at the next login must be the same: no JOIN for #b.
             Ref<automation::Dispatch> maker =
                 l.comp.driver().GetProperty(dispid::kChannels).ToDispatch();
             DispatchDriver(maker).InvokeMethod(
                 dispid::kRemoveChannel, DispatchDriver(l.b).GetProperty(dispid::kChannelNumber));
         },
         motd,
         {"JOIN #a"},
         {},
         {},
         0},
        {"lost again before the server answered",
         [](LostInRooms& l) {
             // Here the joins have been sent again but not answered when the link goes a second
             // time. The rooms must go on waiting, unlike #d in the set-up, which was lost in its
             // very first join and closed. That is why both JOIN lines are expected again.
             l.LogInAgain();
             l.comp.Close(Link::Closed::Lost);
         },
         motd,
         {"JOIN #a", "JOIN #b pw"},
         {},
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LostInRooms lost;
        c.before(lost);
        // Taken after the row's own step, since leaving a room or losing the link again records
        // events too. What follows is then only the login's three connection states.
        const std::size_t before = lost.comp.rec().events().size();
        EXPECT_EQ(lost.LogInAgain(c.motdEnd), c.sent);
        EXPECT_EQ(lost.comp.rec().IdsSince(before),
                  (Ids{event::kConnectionState, event::kConnectionState, event::kConnectionState}))
            << "no room changes before the server answers";
        const std::size_t from = lost.comp.rec().events().size();
        lost.comp.Feed(c.answers);
        EXPECT_EQ(lost.comp.rec().IdsSince(from), c.events);
        const auto errors = lost.comp.rec().Of(event::kChannelError);
        if (c.error != 0) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].ObjectAt(0), lost.b);
            EXPECT_EQ(errors[0].IntAt(1), c.error);
            // After a refusal the waiting is over and the room reads as closed, so a later login
            // would not try it again.
            EXPECT_EQ(DispatchDriver(lost.b).GetProperty(dispid::kChannelState).ToI4(), 0);
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST(SessionLines, ARoomEnteredAgainTakesTheKeyLastKnownAndAnEmptyOneGetsItsModesBack) {
    struct Case {
        const char* what;
        std::vector<std::string> whileIn;  // the server's lines while we were in #b
        std::string names;                 // who is in #b when we come back
        LinesOut join;
        LinesOut afterNames;  // besides MODE #b and WHO #b
    };
    // The key for the JOIN and the settings to restore are kept apart. After "-k pw" the JOIN
    // still carries pw, but the key is not set again: with "+l 9" only the limit comes back.
    // Nothing is restored when x holds the room, as in the first two rows. Being alone with the
    // operator mark, "@me", shows that the room was made anew, and then its key, limit and topic
    // are sent.
    const Case cases[] = {
        {"as entered, others there", {}, "@x me", {"JOIN #b pw"}, {}},
        {"a key changed while we were in", {":x!u@h MODE #b +k new"}, "@x me", {"JOIN #b new"}, {}},
        {"gone with the server, key and limit known",
         {":irc.local 324 me #b +kl pw 5"},
         "@me",
         {"JOIN #b pw"},
         {"MODE #b +kl pw 5"}},
        {"gone with the server, a limit only",
         {":x!u@h MODE #b -k pw", ":x!u@h MODE #b +l 9"},
         "@me",
         {"JOIN #b pw"},
         {"MODE #b +l 9"}},
        {"gone with the server, nothing to restore",
         {":x!u@h MODE #b -k pw"},
         "@me",
         {"JOIN #b pw"},
         {}},
        {"gone with the server, its topic known",
         {":x!u@h TOPIC #b :원래 주제"},  // UTF-8 on the wire
         "@me",
         {"JOIN #b pw"},
         {"TOPIC #b :원래 주제"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        auto b = comp.NewChannel();
        DispatchDriver(b).InvokeMethod(dispid::kJoinChannel, Variant::Text("#b"),
                                       Variant::Text("pw"));
        comp.Feed(
            {":me!tester@h JOIN #b", ":irc.local 353 me = #b :@x me", ":irc.local 366 me #b :End"});
        comp.Feed(c.whileIn);
        // A link closed for lack of an answer counts like a lost one: the room waits and is
        // entered again. The other tests of waiting rooms use a plain loss.
        comp.Close(Link::Closed::Timeout, "No answer");
        comp.LogIn();
        comp.Feed(":irc.local 376 me :End of MOTD");
        EXPECT_EQ(comp.TakeSent(), c.join);
        comp.Feed({":me!tester@h JOIN #b", ":irc.local 353 me = #b :" + c.names,
                   ":irc.local 366 me #b :End"});
        // The restoring lines are expected right behind the two questions, before any 324 was fed.
        // With nobody else in the room there are no settings of others to wait for; the next test
        // shows the case where there are.
        LinesOut expected{"MODE #b", "WHO #b"};
        expected.insert(expected.end(), c.afterNames.begin(), c.afterNames.end());
        EXPECT_EQ(comp.TakeSent(), expected);
    }
}

// A room that others hold when we come back (one came back first and made it anew) is what
// the server says it is: its properties, our rights. A host of it sets back what it lacks;
// without host rights the room says what it came back without.
TEST(SessionLines, ARoomOthersHoldWhenEnteredAgainIsAsTheServerHasIt) {
    struct Case {
        const char* what;
        const char* before;   // who was in #b before the connection went
        const char* after;    // and when we come back
        bool topicBack;       // the room has its topic then
        const char* modes;    // the server's modes of #b then
        LinesOut sent;        // what that brings
        const char* missing;  // what the room says it came back without; none when null
        std::int32_t modesProperty;
        std::int32_t limit;
        const char* topic;
    };
    const std::string topic = "원래 주제";  // UTF-8 on the wire
    // Before the loss #b had the key pw, the limit 5 and a topic. In the first row "+nt" lacks all
    // of that and we lost host rights too, so four things are named as missing. In the second the
    // key is still there and we never were host, which leaves limit and topic. In the last we are
    // host and send them back; key and limit read as restored at once, while the topic stays empty
    // until the server shows it. A limit of -1 means none.
    const Case cases[] = {
        {"others hold it, we were its host",
         "@me x",
         "@x me",
         false,
         "+nt",
         {},
         "방장 권한, 암호, 정원, 주제",
         mschatpr::channel::kPublic,
         -1,
         ""},
        {"others hold it, we were not its host",
         "@x me",
         "@x me",
         false,
         "+ntk pw",
         {},
         "정원, 주제",
         mschatpr::channel::kPrivate,
         -1,
         ""},
        {"others hold it with all it had",
         "@x me",
         "@x me",
         true,
         "+ntkl pw 5",
         {},
         nullptr,
         mschatpr::channel::kPrivate,
         5,
         "원래 주제"},
        {"we hold it with others",
         "@me x",
         "@me x",
         false,
         "+nt",
         {"MODE #b +kl pw 5", "TOPIC #b :" + topic},
         nullptr,
         mschatpr::channel::kPrivate,
         5,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        auto b = comp.NewChannel();
        DispatchDriver room(b);
        room.InvokeMethod(dispid::kJoinChannel, Variant::Text("#b"), Variant::Text("pw"));
        comp.Feed({":me!tester@h JOIN #b", ":irc.local 332 me #b :" + topic,
                   std::string(":irc.local 353 me = #b :") + c.before, ":irc.local 366 me #b :End",
                   ":irc.local 324 me #b +ntkl pw 5"});
        comp.Close(Link::Closed::Lost);
        comp.LogIn();
        comp.Feed(":irc.local 376 me :End of MOTD");
        EXPECT_EQ(comp.TakeSent(), LinesOut{"JOIN #b pw"});
        comp.Feed(":me!tester@h JOIN #b");
        // On a join the server sends a 332 only if the room has a topic. Leaving the line out is
        // how a row says that the topic was lost.
        if (c.topicBack) {
            comp.Feed(":irc.local 332 me #b :" + topic);
        }
        comp.Feed({std::string(":irc.local 353 me = #b :") + c.after, ":irc.local 366 me #b :End"});
        EXPECT_EQ(comp.TakeSent(), (LinesOut{"MODE #b", "WHO #b"})) << "nothing before the modes";
        const std::size_t from = comp.rec().events().size();
        // This answer is what the decision waits for. Until the modes are known, the session
        // cannot tell what the room lacks, and setting the old key earlier could overwrite one
        // that the others had chosen.
        comp.Feed(std::string(":irc.local 324 me #b ") + c.modes);
        EXPECT_EQ(comp.TakeSent(), c.sent);
        const auto told = comp.rec().Of(event::kChannelError);
        if (c.missing == nullptr) {
            // Compared by total count, not by id, so an event of any kind would fail here, not
            // only an error about the room.
            EXPECT_EQ(comp.rec().events().size(), from);
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].ObjectAt(0), b);
            EXPECT_EQ(told[0].IntAt(1), code::kRejoinedWithout);
            // The control gets its text in CP949 while this source holds UTF-8, so the expected
            // list is converted before it is compared.
            EXPECT_EQ(told[0].TextAt(2), KO("다시 들어온 대화방에서 되찾지 못한 것:\r\n") +
                                             text::Utf8ToCp949(c.missing));
        }
        // What the control reads of the room.
        const auto item = [&](const char* name) {
            return DispatchDriver(
                       room.GetProperty(dispid::kChannelProperty, std::string(name)).ToDispatch())
                .GetProperty(dispid::kItem, std::string(name));
        };
        EXPECT_EQ(item("Modes").ToI4(), c.modesProperty);
        EXPECT_EQ(item("MaxMemberCount").ToI4(), c.limit);
        EXPECT_EQ(automation::TextOf(room.GetProperty(dispid::kChannelTopic)),
                  text::Utf8ToCp949(c.topic));
        // A second look at the modes changes nothing more.
        comp.Feed(std::string(":irc.local 324 me #b ") + c.modes);
        EXPECT_EQ(comp.TakeSent(), LinesOut{});
        // The first list of errors was copied before the modes were fed again, so equal sizes mean
        // that no second message was told. The comparison with what was missing has to happen once
        // for each return, or every later look at the modes would repeat it.
        EXPECT_EQ(comp.rec().Of(event::kChannelError).size(), told.size());
    }
}

// A room of ours waits only for its own server, and only when we did not end the
// connection ourselves.
TEST(SessionLines, RoomsDoNotWaitForALoginElsewhereOrAfterANewLogin) {
    struct Case {
        const char* what;
        std::function<void(LinkedComponent&)> end;  // the connection ends so
        const char* server;                         // the next login's
    };
    // The second row uses the same address as the first login and ends nothing beforehand. The
    // room closes all the same, because asking for a new login is our own doing and not a loss.
    const Case cases[] = {
        {"lost, then a login elsewhere", [](LinkedComponent& c) { c.Close(Link::Closed::Lost); },
         "127.0.0.1:6668"},
        {"a new login while logged in", [](LinkedComponent&) {}, "127.0.0.1:6667"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        auto a = comp.Enter("#a");
        c.end(comp);
        // The login is only asked for here, not completed, so that the closing of the room can be
        // checked before the server has welcomed us. The registration follows further down.
        comp.AskLogin(c.server, "_me_");
        comp.Drain();
        const auto closed = comp.rec().Of(event::kChannelState);
        ASSERT_FALSE(closed.empty());
        EXPECT_EQ(closed.back().ObjectAt(0), a);
        EXPECT_EQ(closed.back().IntAt(1), 0);
        EXPECT_EQ(DispatchDriver(a).GetProperty(dispid::kChannelState).ToI4(), 0);
        comp.Register("me");
        comp.TakeSent();
        // The end of the greeting is the moment when waiting rooms would be joined. What the
        // registration sent was taken just before, so an empty result means that no JOIN went out.
        comp.Feed(":irc.local 376 me :End of MOTD");
        EXPECT_EQ(comp.TakeSent(), LinesOut{});
    }
}

// The server refused the nickname while registering and none came instead (the user
// cancelled the dialog that asked): when the login is given up, the user hears that no
// nickname was chosen, not that the server did not welcome them in time. Once another
// nickname went out, a login given up is the server's again.
TEST(SessionLines, ALoginLeftWithoutANicknameSaysSoWhenItIsGivenUp) {
    const std::string noNickname = KO("새 대화명을 받지 못했습니다");
    for (bool another : {false, true}) {
        SCOPED_TRACE(another ? "another nickname given" : "none given");
        LinkedComponent comp;
        auto login = [&](const char* nick) { comp.AskLogin("127.0.0.1:6667", nick); };
        login("_me_");
        // The listener is told directly that registration has begun. The 433 that follows then
        // falls within the login, with "*" as its target because the server has not accepted a
        // name for us yet.
        comp.link().listener->LinkRegistering();
        comp.Feed(":s 433 * me :Nickname is already in use");
        if (another) {
            login("_me2_");
        }
        comp.Close(Link::Closed::Timeout, KO("서버가 제때 로그인을 받아 주지 않았습니다"));
        const auto errors = comp.rec().Of(event::kError);
        ASSERT_FALSE(errors.empty());
        const std::string said = errors.back().TextAt(1);
        // One line checks both runs: the text about the missing nickname must be there exactly
        // when no other nickname was given. The message is printed on failure, since the
        // comparison of two flags would not show it.
        EXPECT_EQ(said.find(noNickname) != std::string::npos, !another) << said;
        EXPECT_EQ(comp.rec().events().back().IntAt(0), 0);
    }
}

// A connection that could not be made, one the server closed and one lost each name the
// server as the user gave it, with the port tried.
TEST(SessionLines, EveryConnectionBoxNamesTheAddressAndPortItTried) {
    struct Server {
        const char* server;
        const char* named;
    };
    // The port is filled in from the form of the address: a bare name gets 6667, the ircs scheme
    // gets 6697 and is itself not shown. An IPv6 address keeps its brackets, because without them
    // its last colon could not be told from the one before the port.
    const Server servers[] = {
        {"127.0.0.1:1", "127.0.0.1:1"},
        {"irc.example.org", "irc.example.org:6667"},
        {"ircs://irc.example.org", "irc.example.org:6697"},
        {"[::1]:7000", "[::1]:7000"},
    };
    struct Ending {
        const char* what;
        std::function<void(LinkedComponent&)> end;
        const char* after;  // the text after the server's name
    };
    const Ending endings[] = {
        {"refused",
         [](LinkedComponent& comp) {
             comp.Close(Link::Closed::ConnectFailed, KO("서버가 접속을 받지 않습니다"));
         },
         "에 접속할 수 없습니다: 서버가 접속을 받지 않습니다"},
        {"closed by the server",
         [](LinkedComponent& comp) {
             comp.Register("me");
             // The reason reaches the session twice, first as the ERROR line and then with the
             // closing of the link. The count of one error below shows that the user is told only
             // once.
             comp.Feed("ERROR :Closing link (killed)");
             comp.Close(Link::Closed::ServerClosed, "Closing link (killed)");
         },
         "이(가) 접속을 끊었습니다: Closing link (killed)"},
        {"lost",
         [](LinkedComponent& comp) {
             comp.Register("me");
             comp.Close(Link::Closed::Lost, KO("서버가 연결을 닫았습니다"));
         },
         "와(과)의 접속이 끊어졌습니다: 서버가 연결을 닫았습니다"},
    };
    for (const Server& s : servers) {
        for (const Ending& e : endings) {
            SCOPED_TRACE(std::string(s.server) + ", " + e.what);
            LinkedComponent comp;
            comp.AskLogin(s.server, "_me_");
            e.end(comp);
            const auto errors = comp.rec().Of(event::kError);
            ASSERT_EQ(errors.size(), 1u);
            // The whole text is compared, so the server's name, the port and the wording after
            // them must all fit. Only the ending is converted to CP949 here; the name is plain
            // ASCII and the same in both encodings.
            EXPECT_EQ(errors[0].TextAt(1), KO("서버 ") + s.named + text::Utf8ToCp949(e.after));
        }
    }
}

TEST(SessionLines, ANameThatWouldNameMoreThanItselfIsRefusedAndNothingIsSent) {
    struct Case {
        const char* what;
        Call call;
    };
    auto text = [](const char* s) { return Variant::Text(s); };
    // In IRC a comma separates several targets, channels or keys in one parameter, so "_x,y_"
    // would reach two people and "k,0" would be two keys. A name that begins with # addresses a
    // whole channel, and in a ban * matches everyone. These have to be refused before a line is
    // built, as the server would accept them as meant.
    const Case cases[] = {
        {"a whisper to a nickname that is a channel",
         [&](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper, text("psst"),
                             text("_#a_"), Variant());
         }},
        {"a note to a nickname that is a channel",
         [&](auto& c, auto&) {
             c.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                     text("n"), text("_#a_"), Variant());
         }},
        {"a note to two",
         [&](auto& c, auto&) {
             c.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                     text("n"), text("_x,y_"), Variant());
         }},
        {"a kick of two",
         [&](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kKickMember, std::string("_x,me_"), text("out"));
         }},
        {"an invitation of two",
         [&](auto&, auto& ch) { ch.InvokeMethod(dispid::kInviteMember, std::string("_x,y_")); }},
        {"a nickname of two",
         [&](auto& c, auto&) {
             c.driver().InvokeMethod(dispid::kChangeNickname, std::string("_a,b_"));
         }},
        {"two channels at once",
         [&](auto& c, auto&) {
             DispatchDriver(c.NewChannel())
                 .InvokeMethod(dispid::kJoinChannel, text("#j1,#j2"), text(""));
         }},
        {"a key of two",
         [&](auto& c, auto&) {
             DispatchDriver(c.NewChannel())
                 .InvokeMethod(dispid::kJoinChannel, text("#j4"), text("k,0"));
         }},
        {"a key that names a channel",
         [&](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kChangeChannelProperty, std::string("Keyword"), text("k4,#b"));
         }},
        {"a host of a mask",
         [&](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kChangeMemberProperty, std::string("Modes"),
                             Variant(mschatpr::member::kHost), text("_x@y_"));
         }},
        {"a ban of everyone",
         [&](auto& c, auto& ch) {
             // The ban takes its target from an items object rather than from a plain argument, so
             // the wildcard has to be found in the query's nickname and not in the argument list.
             auto query = c.NewItems();
             DispatchDriver(query).SetProperty(dispid::kItem, std::string("Nickname"), text("_*_"));
             ch.InvokeMethod(dispid::kBanMembers, query, std::int32_t(1));
         }},
        {"the users of two channels",
         [&](auto& c, auto&) {
             auto query = c.NewItems();
             DispatchDriver(query).SetProperty(dispid::kItem, std::string("Channels"),
                                               text("#a,#b"));
             c.driver().InvokeMethod(dispid::kListUsers, query);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        auto failure = FailureOf(comp, c.call);
        ASSERT_TRUE(failure) << "taken";
        // The code must not be 0, because 0 is kept for creating a channel that already exists;
        // the last test in this file holds that rule.
        EXPECT_NE(failure->wCode(), 0);
        EXPECT_FALSE(failure->description().empty());
        EXPECT_EQ(comp.TakeSent(), LinesOut{});
    }
}

TEST(SessionLines, NamesThatDifferOnTheWireStayApartAndAnswersGoToExactlyThem) {
    LinkedComponent comp;
    comp.LogIn();
    // Bytes valid in no encoding: both would read "??".
    comp.Feed({":\xff\xfe!u@h PRIVMSG me :one", ":\xfe\xff!u@h PRIVMSG me :two",
               ":\xff\xfe!u@h INVITE me #\xff\x80", ":\xfe\xff!u@h INVITE me #\x80\xff"});
    auto notes = comp.rec().Of(event::kPrivateMessage);
    ASSERT_EQ(notes.size(), 2u);
    // The two senders use the same two bytes in opposite order. If both were shown by the same
    // replacement text, the control could not say which one it answers.
    EXPECT_NE(notes[0].TextAt(0), notes[1].TextAt(0));
    auto invitations = comp.rec().Of(event::kInvitation);
    ASSERT_EQ(invitations.size(), 2u);
    EXPECT_NE(invitations[0].TextAt(0), invitations[1].TextAt(0));
    // The answers use the names exactly as the events showed them, as the control would. The
    // session has to lead each shown name back to the original bytes, which the comparison below
    // checks down to the order of the bytes.
    for (const auto& note : notes) {
        comp.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                   Variant::Text("re"), Variant::Text(note.TextAt(0)), Variant());
    }
    for (const auto& invitation : invitations) {
        DispatchDriver(comp.NewChannel())
            .InvokeMethod(dispid::kJoinChannel, Variant::Text(invitation.TextAt(0)),
                          Variant::Text(""));
    }
    EXPECT_EQ(comp.TakeSent(), (LinesOut{"PRIVMSG \xff\xfe :re", "PRIVMSG \xfe\xff :re",
                                         "JOIN #\xff\x80", "JOIN #\x80\xff"}));
}

// One Hangul name from two people: 김 in UTF-8 and in CP949. Whoever is shown as plain 김
// stays 김 while anyone can still answer that name, however many names come after.
TEST(SessionLines, APlainNameStaysWithItsBytesWhileItCanBeAnswered) {
    const std::string kimUtf8 = "\xEA\xB9\x80";
    const std::string kimCp949 = Ko("김");
    const std::string kim = Ko("_김_");
    // Many other names, as a user listing brings them.
    auto crowd = [](LinkedComponent& comp) {
        comp.driver().InvokeMethod(dispid::kListUsers, comp.NewItems());
        std::vector<std::string> lines;
        for (char16_t c = 0xB098; c < 0xB098 + 40; ++c) {
            std::string nick = text::Cp949ToUtf8(text::Utf16ToCp949(std::u16string(1, c)));
            lines.push_back(":irc.local 352 me * id h irc.local " + nick + " H :0 S");
        }
        lines.push_back(":irc.local 315 me * :End");
        comp.Feed(lines);
        comp.TakeSent();
    };
    auto lastNoteFrom = [](LinkedComponent& comp) {
        auto notes = comp.rec().Of(event::kPrivateMessage);
        return notes.empty() ? std::string() : notes.back().TextAt(0);
    };

    {
        SCOPED_TRACE("a member of our room, and a stranger's note");
        LinkedComponent comp;
        // A limit of 4 stands against the 40 names of the crowd, so names nobody needs any more
        // have to make way. The limit is set before the login so that it holds from the first name
        // on.
        comp.control().settings().maxNames = 4;
        comp.LogIn();
        auto ch = comp.Enter("#a", "@x " + kimUtf8);
        crowd(comp);
        comp.Feed(":" + kimCp949 + "!u@h PRIVMSG me :hello");
        // The plain name is taken by the member whose bytes are UTF-8. The stranger with the CP949
        // bytes B1 E8 is therefore shown with these bytes in hex behind the name. Both forms must
        // then lead back to their own bytes when they are answered.
        EXPECT_EQ(lastNoteFrom(comp), Ko("_김(B1E8)_"));
        DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                        Variant::Text("psst"), Variant::Text(kim), Variant());
        comp.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                   Variant::Text("re"), Variant::Text(lastNoteFrom(comp)),
                                   Variant());
        EXPECT_EQ(comp.TakeSent(),
                  (LinesOut{"PRIVMSG " + kimUtf8 + " :[#a] psst", "PRIVMSG \xB1\xE8 :re"}));
    }
    for (bool reconnected : {false, true}) {
        SCOPED_TRACE(reconnected ? "a note, answered after the connection came back"
                                 : "a note still to be answered");
        // Here the roles are turned round: the CP949 sender comes first and holds the plain name,
        // though not as a member of a room. The note alone has to keep the name, because the user
        // may still answer it.
        LinkedComponent comp;
        comp.control().settings().maxNames = 4;
        comp.LogIn();
        comp.Feed(":" + kimCp949 + "!u@h PRIVMSG me :hello");
        ASSERT_EQ(lastNoteFrom(comp), kim);
        // The new login must not forget whom the plain name stands for. Otherwise the answer to
        // the old note would go to the UTF-8 sender, who turns up only afterwards.
        if (reconnected) {
            comp.Close(Link::Closed::Lost);
            comp.LogIn();
        }
        crowd(comp);
        comp.Feed(":" + kimUtf8 + "!u@h PRIVMSG me :me too");
        EXPECT_EQ(lastNoteFrom(comp), Ko("_김(EAB980)_"));
        comp.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                   Variant::Text("re"), Variant::Text(kim), Variant());
        EXPECT_EQ(comp.TakeSent(), LinesOut{"PRIVMSG \xB1\xE8 :re"});
    }
}

TEST(SessionLines, UserIdsAreKeptOnlyForMembersOfOurChannels) {
    LinkedComponent comp;
    comp.LogIn();
    const client::Membership& members = comp.control().session().membership();
    auto ch = comp.Enter("#a", "@x y");
    comp.Feed({":irc.local 352 me #a xid h irc.local x H@ :0 X",
               ":irc.local 352 me #a yid h irc.local y H :0 Y", ":irc.local 315 me #a :End"});
    EXPECT_EQ(members.knownUserNames(), 2u);
    // Strangers seen in messages, invitations, other channels and user listings are not kept.
    comp.driver().InvokeMethod(dispid::kListUsers, comp.NewItems());
    std::vector<std::string> strangers;
    // Each stranger appears in three ways: a message, a join to a room that is not ours and a row
    // of the listing. Of the 600 lines only the 200 listing rows give a user's property, and none
    // of them may raise the number of ids kept.
    for (int i = 0; i < 200; ++i) {
        std::string n = "s" + std::to_string(i);
        strangers.push_back(":" + n + "!id" + n + "@h PRIVMSG me :hi");
        strangers.push_back(":" + n + "!id" + n + "@h JOIN #elsewhere");
        strangers.push_back(":irc.local 352 me * id" + n + " h irc.local " + n + " H :0 S");
    }
    strangers.push_back(":irc.local 315 me * :End");
    comp.Feed(strangers);
    EXPECT_EQ(comp.rec().Count(event::kUserProperty), 200u);
    EXPECT_EQ(members.knownUserNames(), 2u);
    // A newcomer is kept while there; a member who leaves is forgotten.
    comp.Feed(std::vector<std::string>{":z!zid@h JOIN #a", ":y!yid@h PART #a"});
    // The number is 2 again, but for other people: z came in with its id and y left. A kick of z
    // then leaves only x.
    EXPECT_EQ(members.knownUserNames(), 2u);
    comp.Feed(":x!xid@h KICK #a z :out");
    EXPECT_EQ(members.knownUserNames(), 1u);
    // Leaving the channel forgets its members; so does a lost connection.
    auto b = comp.Enter("#b", "w!wid@h");
    // The names line may carry the full "nick!user@host" form, and w's id is known from it without
    // a WHO. Together with x, who is still in #a, that makes 2; once #a is left only w remains.
    EXPECT_EQ(members.knownUserNames(), 2u);
    DispatchDriver(ch).InvokeMethod(dispid::kLeaveChannel);
    comp.Feed(":me!tester@h PART #a");
    EXPECT_EQ(members.knownUserNames(), 1u);
    comp.Close(Link::Closed::Lost);
    EXPECT_EQ(members.knownUserNames(), 0u);
}

// The control asks for a member's user id a moment after it heard of the member: by then
// the member may have renamed or left, before the question or before its answer.
TEST(SessionLines, AUserIdAskedForFollowsTheMembersRenameAndWantsNothingOnceItLeft) {
    struct Case {
        const char* what;
        std::vector<std::string> before;  // after bob's JOIN, before the control asks
        std::vector<std::string> after;   // after it asked
        LinesOut sent;                    // what the question put on the wire
        const char* answeredAs;           // the nickname of the 120, or none
        const char* ident;
    };
    const char* who = ":irc.local 352 me * raw h irc.local bobby H :0 B";
    const Case cases[] = {
        {"renamed before the question",
         {":bob!raw@h NICK bobby"},
         {who, ":irc.local 315 me bobby :End"},
         {"WHO bobby"},
         "_bobby_",
         "raw"},
        {"renamed twice before the question",
         {":bob!raw@h NICK bobby", ":bobby!raw@h NICK bobz"},
         {":irc.local 352 me * raw h irc.local bobz H :0 B", ":irc.local 315 me bobz :End"},
         {"WHO bobz"},
         "_bobz_",
         "raw"},
        {"renamed while the server had the question",
         {},
         {":bob!raw@h NICK bobby", ":irc.local 315 me bob :End", who,
          ":irc.local 315 me bobby :End"},
         {"WHO bob", "WHO bobby"},
         "_bobby_",
         "raw"},
        {"left before the question", {":bob!raw@h PART #a"}, {}, {}, nullptr, nullptr},
        {"renamed, then left",
         {":bob!raw@h NICK bobby", ":bobby!raw@h QUIT :bye"},
         {},
         {},
         nullptr,
         nullptr},
        {"quit while the server had the question",
         {},
         {":bob!raw@h QUIT :bye", ":irc.local 315 me bob :End"},
         {"WHO bob"},
         nullptr,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        auto ch = comp.Enter("#a", "@x");
        // This ends the question about the room's members that entering had sent, and it ends
        // without a single row. No id is known from it, so the control's question below cannot be
        // answered from what is already stored.
        comp.Feed(":irc.local 315 me #a :End");
        // The ids of the names are not known: bob's JOIN names none.
        comp.Feed(":bob JOIN #a");
        comp.Feed(c.before);
        comp.TakeSent();
        // The control still asks for "_bob_", the name it last heard, even in the rows where bob
        // has renamed. The session must follow the renames: after two of them the line sent is
        // "WHO bobz".
        DispatchDriver(ch).InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"),
                                        Variant::Text("_bob_"));
        comp.Drain();
        // When the server has something to answer, the first question is checked before the
        // answers are fed, which shows that it did not wait for them. A row with answers therefore
        // needs at least one expected line, or front() would have nothing to return.
        if (!c.after.empty()) {
            EXPECT_EQ(comp.TakeSent(), LinesOut{c.sent.front()});
        }
        for (const auto& line : c.after) {
            comp.Feed(line);
        }
        // The line already checked is taken off, and the rest must have been caused by the
        // answers. In the row renamed while the server had the question, "WHO bob" goes out first;
        // its empty end for the old name then leads to "WHO bobby".
        LinesOut sent = c.sent;
        if (!c.after.empty()) {
            sent.erase(sent.begin());
        }
        EXPECT_EQ(comp.TakeSent(), sent);
        EXPECT_EQ(comp.rec().Count(event::kError), 0u) << "nobody asked about the old name";
        const auto answers = comp.rec().Of(event::kMemberProperty);
        if (c.answeredAs == nullptr) {
            EXPECT_TRUE(answers.empty());
            continue;
        }
        ASSERT_EQ(answers.size(), 1u);
        DispatchDriver items(answers[0].ObjectAt(1));
        EXPECT_EQ(automation::TextOf(items.GetProperty(dispid::kItem, std::string("Nickname"))),
                  c.answeredAs);
        EXPECT_EQ(automation::TextOf(items.GetProperty(dispid::kItem, std::string("UserName"))),
                  c.ident);
    }
}

TEST(SessionLines, AListingAskedAgainBeforeItsAnswerCameIsAnsweredOnce) {
    // The control empties its list for every request; what still comes of an older request
    // of the same list would show every room and user twice.
    using Ask = std::function<void(LinkedComponent&)>;
    Ask rooms = [](LinkedComponent& c) {
        c.driver().InvokeMethod(dispid::kListChannels, c.NewItems());
    };
    Ask users = [](LinkedComponent& c) {
        c.driver().InvokeMethod(dispid::kListUsers, c.NewItems());
    };
    Ask members = [](LinkedComponent& c) {
        auto items = c.NewItems();
        DispatchDriver(items).SetProperty(dispid::kItem, std::string("Channels"),
                                          Variant::Text("#b"));
        c.driver().InvokeMethod(dispid::kListUsers, items);
    };
    // After this 004 the "[+nt]" in front of a listed topic is read as the room's modes. The rows
    // can then be told at once, without a MODE question for each room, which keeps this case apart
    // from the one that has to ask.
    const std::string bracket = ":irc.local 004 me irc.local InspIRCd-3 iosw biklmnopstv";
    struct Case {
        const char* what;
        Ask first;
        std::vector<std::string> before;  // the server's lines before the second request
        Ask second;
        std::vector<std::string> after;
        automation::DispId row;
        std::vector<std::string> names;  // of the rows told, in order
        int listDone;
    };
    // The answers to the older request come first and must be swallowed up to its own end. In the
    // first row the first "#r" and its 323 belong to the old request, and the next three lines to
    // the new one, so "#r" and "#s" are told once. In the second row the late "+nt" for #k is the
    // old request's, and the row is told only after the new 324.
    const Case cases[] = {
        {"rooms twice",
         rooms,
         {bracket},
         rooms,
         {":irc.local 322 me #r 1 :[+nt] t", ":irc.local 323 me :End",
          ":irc.local 322 me #r 1 :[+nt] t", ":irc.local 322 me #s 1 :[+nt] t",
          ":irc.local 323 me :End"},
         event::kChannelProperty,
         {"#r", "#s"},
         listdone::kChannels},
        {"rooms again while the first one's modes are asked for",
         rooms,
         {":irc.local 322 me #k 1 :t", ":irc.local 323 me :End"},
         rooms,
         {":irc.local 324 me #k +nt", ":irc.local 322 me #k 1 :t", ":irc.local 323 me :End",
          ":irc.local 324 me #k +ntl 5"},
         event::kChannelProperty,
         {"#k"},
         listdone::kChannels},
        {"users twice",
         users,
         {},
         users,
         {":irc.local 352 me * xid h irc.local x H :0 X", ":irc.local 315 me * :End",
          ":irc.local 352 me * xid h irc.local x H :0 X",
          ":irc.local 352 me * yid h irc.local y H :0 Y", ":irc.local 315 me * :End"},
         event::kUserProperty,
         {"_x_", "_y_"},
         listdone::kUsers},
        {"users, then the members of a room",
         users,
         {":irc.local 352 me * xid h irc.local x H :0 X"},
         members,
         {":irc.local 315 me * :End", ":irc.local 352 me #b yid h irc.local y H :0 Y",
          ":irc.local 315 me #b :End"},
         event::kUserProperty,
         {"_y_"},
         listdone::kUsers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        c.first(comp);
        comp.Feed(c.before);
        // The mark stands before the second request. In the last row x was told while the first
        // request was still the current one, so it is not counted against the second.
        std::size_t from = comp.rec().events().size();
        c.second(comp);
        comp.Feed(c.after);
        std::vector<std::string> names;
        const auto& events = comp.rec().events();
        int ends = 0;
        for (std::size_t i = from; i < events.size(); ++i) {
            if (events[i].id == c.row) {
                // The items object sits in a different place in the two events: argument 1 for a
                // room and argument 0 for a user. The key under which the name is found differs as
                // well.
                bool room = c.row == event::kChannelProperty;
                names.push_back(events[i].ItemText(room ? 1 : 0, room ? "Name" : "Nickname"));
            }
            ends += events[i].id == event::kListDone && events[i].IntAt(1) == c.listDone ? 1 : 0;
        }
        // What came before the second request was the first's to tell, as it was told.
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(ends, 1);
    }
}

TEST(SessionLines, MembersAreFoundByTheServersCaseMapping) {
    struct Case {
        const char* mapping;
        bool same;  // [x] and {X} are one nickname
    };
    // Under the rfc1459 mappings { and } are the lower case of [ and ], so "{X}" names the member
    // "[x]" and its rename to y is followed by y's leaving. Under ascii only the letters fold;
    // then the rename comes from a stranger, and so y is no member either and nothing is told.
    for (const Case& c :
         {Case{"rfc1459", true}, Case{"strict-rfc1459", true}, Case{"ascii", false}}) {
        SCOPED_TRACE(c.mapping);
        LinkedComponent comp;
        comp.LogIn();
        comp.Feed(std::string(":irc.local 005 me CASEMAPPING=") + c.mapping +
                  " CHANTYPES=# :are supported by this server");
        comp.Enter("#a", "[x]");
        std::size_t from = comp.rec().events().size();
        comp.Feed(std::vector<std::string>{":{X}!u@h NICK y", ":y!u@h PART #A"});
        Ids expected = c.same ? Ids{event::kMemberPropertyChanged, event::kRemoveMember} : Ids{};
        EXPECT_EQ(comp.rec().IdsSince(from), expected);
    }
}

TEST(SessionLines, ANamesLineAsLongAsTheReaderTakesGivesEveryMember) {
    LinkedComponent comp;
    comp.LogIn();
    std::string names;
    int count = 0;
    // The names go on until they pass 3000 bytes, far beyond the 512 of a classic IRC line. A
    // fixed buffer of that size on the way would cut the list and lose members.
    while (names.size() < 3000) {
        names += "member" + std::to_string(count++) + " ";
    }
    auto ch = comp.NewChannel();
    DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text("#big"), Variant::Text(""));
    comp.Feed({":me!tester@h JOIN #big", ":irc.local 353 me = #big :" + names + "me",
               ":irc.local 366 me #big :End"});
    // One more than the numbered names, because we stand at the end of the line ourselves. We are
    // the last entry, so a line cut short would miss us first.
    EXPECT_EQ(comp.rec().Count(event::kAddMember), std::size_t(count + 1));
}

TEST(SessionLines, TextsAreCutByOurExactPrefixOnceTheServerHasShownIt) {
    // 450 bytes fit one line behind "me!tester@h" (11 bytes), not behind a longest guess.
    const std::string text(450, 'x');
    // The line is a colon, the prefix, a blank, 12 bytes of "PRIVMSG #a :", 450 of text and 2 for
    // the line's end, which makes 466 plus the prefix. With 11 that is 477 and fits into 512; a
    // guess above 46 bytes does not, so the text is split. A length of 0 stands for a prefix not
    // yet known.
    for (std::size_t prefix : {std::size_t(11), std::size_t(0)}) {
        SCOPED_TRACE(prefix);
        LinkedComponent comp;
        comp.LogIn();
        comp.link().prefixLength = prefix;
        auto ch = comp.Enter();
        DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                        Variant::Text(text), Variant(), Variant());
        EXPECT_EQ(comp.TakeSent().size(), prefix > 0 ? 1u : 2u);
    }
}

// A chat line longer than one IRC line goes in pieces; the colour its text begins with is
// the whole line's, so every piece carries it. Other texts go as they are.
TEST(SessionLines, EveryPieceOfALongChatLineKeepsItsColour) {
    struct Case {
        const char* name;
        std::string text;
        std::string prefix;  // expected at the head of every piece
    };
    // The body has 701 bytes, so one line cannot hold it. The blank after the first 300 offers a
    // place to cut, while the 400 that follow have none within them.
    const std::string body = std::string(300, 'a') + " " + std::string(400, 'b');
    const Case cases[] = {
        {"coloured", "/red " + body, "/red "},
        {"yellow", "/yellow " + body, "/yellow "},
        {"no word of the colours", "/bold " + body, ""},
        {"no blank after the word", "/red" + body, ""},
        {"plain", body, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedComponent comp;
        comp.LogIn();
        comp.link().prefixLength = 11;
        auto ch = comp.Enter();
        DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                        Variant::Text(c.text), Variant(), Variant());
        const LinesOut sent = comp.TakeSent();
        ASSERT_GE(sent.size(), 2u);
        std::string joined;
        for (const std::string& line : sent) {
            // The server puts our prefix in front when it passes the line on, so the prefix counts
            // towards the 512 bytes although it is not in what we send. A piece that ignored it
            // would lose its end at the receivers.
            ASSERT_LE(line.size() + 11 + 2, 512u) << line;
            const std::string head = "PRIVMSG #a :";
            ASSERT_EQ(line.rfind(head, 0), 0u) << line;
            std::string text = line.substr(head.size());
            if (!c.prefix.empty()) {
                ASSERT_EQ(text.rfind(c.prefix, 0), 0u) << text.substr(0, 20);
                text = text.substr(c.prefix.size());
            }
            // The pieces are joined without their colour and the colour is put back once, which
            // must give the original text. This shows that no byte is lost or doubled at a cut,
            // the blank included. For "/bold " the expected prefix is empty, so the word stays in
            // the first piece as ordinary text.
            joined += text;
        }
        EXPECT_EQ(c.prefix + joined, c.text);
    }
}

TEST(SessionLines, AWelcomeUnderAnotherNicknameIsReportedAsOurNewNickname) {
    // hybrid cuts a nickname longer than its NICKLEN and welcomes the cut one; the user's
    // nickname is then the server's, or the control would not know its own lines and rooms.
    struct Case {
        const char* asked;
        const char* welcomed;
        bool renamed;
    };
    const Case cases[] = {
        {"_abcdefghijkl_", "abcdefghi", true},
        {"_kim_", "kim", false},
        {"_Kim_", "kim", true},  // the control compares exactly
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        LinkedComponent comp;
        // The login is asked for and registered in two steps because the welcome has to carry
        // another name than the one asked for. The listener is checked in between, as registering
        // has nobody to speak to without a link that has started.
        comp.AskLogin("127.0.0.1:6667", c.asked);
        ASSERT_NE(comp.link().listener, nullptr);
        comp.Register(c.welcomed);
        comp.Drain();
        auto renames = comp.rec().Of(event::kUserPropertyChanged);
        if (!c.renamed) {
            EXPECT_TRUE(renames.empty());
            continue;
        }
        ASSERT_EQ(renames.size(), 1u);
        // The event names us by the nickname the control still knows, the one it asked for, and
        // gives the new one as the value. With the new name in the first place the control would
        // not find whom to rename.
        EXPECT_EQ(renames[0].TextAt(0), c.asked);
        EXPECT_EQ(renames[0].TextAt(2), "Nickname");
        EXPECT_EQ(renames[0].TextAt(4), "_" + std::string(c.welcomed) + "_");
        // After the logged-in state, as a later NICK of ours would come.
        auto ids = comp.rec().IdsSince(0);
        EXPECT_EQ(ids.back(), event::kUserPropertyChanged);
        ASSERT_GE(ids.size(), 2u);
        EXPECT_EQ(ids[ids.size() - 2], event::kConnectionState);
    }
}

// A created room's key and limit count from the moment they are asked for: the host may
// change the room before the server has shown them back.
TEST(SessionLines, ACreatedRoomIsChangedAsCreatedBeforeItsModesComeBack) {
    LinkedComponent comp;
    comp.LogIn();
    Ref<automation::Dispatch> ch = comp.NewChannel();
    DispatchDriver driver(ch);
    driver.InvokeMethod(dispid::kCreateChannel, Variant::Text("#new"), Variant::Text("pw12"),
                        Variant(mschatpr::channel::kCreatePrivate), Variant(5));
    comp.Feed(
        {":me!tester@h JOIN #new", ":irc.local 353 me = #new :@me", ":irc.local 366 me #new :End"});
    // The lines of the creation are dropped so that the check at the end sees only what the two
    // changes send. No 324 has been fed, so the values read below can come only from the create
    // call.
    comp.TakeSent();
    auto item = [&](const std::string& name) {
        DispatchDriver items(
            driver.GetProperty(dispid::kChannelProperty, std::string(name)).ToDispatch());
        return items.GetProperty(dispid::kItem, std::string(name));
    };
    EXPECT_EQ(item("Modes"), Variant(1));
    EXPECT_EQ(item("Keyword"), Variant::Text("pw12"));
    EXPECT_EQ(item("MaxMemberCount"), Variant(5));

    // Turning the room public and emptying its key are two calls, but together they must send one
    // line. IRC wants the key named when it is removed, and pw12 is known here only from the
    // create, so forgetting it until the server showed it would leave nothing to send.
    driver.InvokeMethod(dispid::kChangeChannelProperty, std::string("Modes"),
                        Variant(mschatpr::channel::kPublic));
    driver.InvokeMethod(dispid::kChangeChannelProperty, std::string("Keyword"), Variant::Text(""));
    EXPECT_EQ(comp.TakeSent(), (LinesOut{"MODE #new -k pw12"}));
}

TEST(SessionLines, OnlyACreateOfANameThatExistsFailsWithCodeZero) {
    struct Case {
        const char* what;
        Call call;
        bool zero;
    };
    auto text = [](const char* s) { return Variant::Text(s); };
    // Each create uses a fresh room object, so a failure cannot come from an object that is
    // already in use. The mode is passed in as a variant to let a row give a text where a number
    // belongs.
    auto create = [&](auto& c, const char* name, Variant mode) {
        DispatchDriver(c.NewChannel())
            .InvokeMethod(dispid::kCreateChannel, text(name), text(""), std::move(mode),
                          Variant(4));
    };
    // The first row asks for "#A" while we are in "#a": the names are compared by the server's
    // case rules, so this is the same channel and the code is 0. The other rows fail for reasons
    // of their own, from a missing argument to an unknown member, and must not be mistaken for a
    // name that is taken.
    const Case cases[] = {
        {"a create of the channel we are in",
         [&](auto& c, auto&) { create(c, "#A", Variant(mschatpr::channel::kPublic)); }, true},
        {"a create with a mode of the wrong type",
         [&](auto& c, auto&) { create(c, "#new", text("private")); }, false},
        {"a create with a name that cannot be",
         [&](auto& c, auto&) { create(c, "new", Variant(mschatpr::channel::kPublic)); }, false},
        {"a create short of arguments",
         [&](auto& c, auto&) {
             DispatchDriver(c.NewChannel()).InvokeMethod(dispid::kCreateChannel, text("#n"));
         },
         false},
        {"an unknown member", [&](auto&, auto& ch) { ch.InvokeMethod(99); }, false},
        {"an item that is not there",
         [&](auto& c, auto&) {
             DispatchDriver(c.NewItems()).GetProperty(dispid::kItem, std::string("Nope"));
         },
         false},
        {"a send with too many arguments",
         [&](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, text("x"), Variant(),
                             Variant(), Variant(), Variant());
         },
         false},
        {"a ban whose query is no object",
         [&](auto&, auto& ch) {
             ch.InvokeMethod(dispid::kBanMembers, Variant(5), std::int32_t(1));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        auto failure = FailureOf(comp, c.call);
        ASSERT_TRUE(failure) << "taken";
        // The check works both ways: the first row must give 0 and the others must not. The code
        // is printed on failure, because the comparison itself shows only true or false.
        EXPECT_EQ(failure->wCode() == 0, c.zero) << failure->wCode();
        EXPECT_FALSE(failure->description().empty());
    }
}

}  // namespace
}  // namespace chatpr::test
