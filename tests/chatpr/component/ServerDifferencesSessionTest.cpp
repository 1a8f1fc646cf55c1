// Where servers differ, line by line on a scripted link: what the session reads from which
// server (the LIST bracket, a refusal's words) and what every server's clients get from it
// (a whisper's room, a lost connection's reason). The same against real servers is in
// ServerDifferencesTest.cpp.
#include <gtest/gtest.h>

#include <optional>

#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "tests/chatpr/component/LinkedComponent.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;
using LinesOut = std::vector<std::string>;

// The 004 reply names the server software in its third parameter after the nick-independent host,
// and the tests feed it to set which server the session takes itself to be talking to. The
// expectations differ by it: a LIST bracket is read on InspIRCd and hybrid, but left in the topic
// on ngIRCd.
const char* kInspircdInfo = ":irc.local 004 me irc.local InspIRCd-3 iosw biklmnopstv :bklov";
const char* kHybridInfo = ":irc.local 004 me irc.local ircd-hybrid-1:8.2.43 BDFG CIKLM Ibehklov";
const char* kNgircdInfo = ":irc.local 004 me irc.local ngircd-26.1 abBcCF abehiIklmMnoO";

// The one room of a listing of #r, with the MODE reply given if the session asks for one.
std::optional<Event> ListOne(LinkedComponent& comp, const std::string& entry,
                             const std::string& modeReply, LinesOut* asked) {
    // ListOne expects LIST to be the only line waiting to go out, so a caller must have nothing
    // unread from logging in or entering a room when it calls.
    comp.driver().InvokeMethod(dispid::kListChannels, comp.NewItems());
    EXPECT_EQ(comp.TakeSent(), LinesOut{"LIST"});
    comp.Feed(":irc.local 322 me " + entry);
    *asked = comp.TakeSent();
    // A MODE query, if there is one, goes out as soon as the 322 entry is read. The reply is fed
    // only then, so a caller that expects no query can pass an empty one.
    if (!asked->empty()) {
        comp.Feed(":irc.local 324 me " + modeReply);
    }
    // The end of the list comes after the MODE reply, so the room's modes are complete before the
    // listing is closed.
    comp.Feed(":irc.local 323 me :End of channel list.");
    auto rooms = comp.rec().Of(event::kChannelProperty);
    // Listings of other kinds end with the same event, so only ends marked kChannels count; each
    // comparison adds 0 or 1.
    std::size_t ends = 0;
    for (const auto& e : comp.rec().Of(event::kListDone)) {
        ends += e.IntAt(1) == listdone::kChannels;
    }
    // ASSERT macros need a function returning void, so a wrong count is recorded with ADD_FAILURE
    // and handed back as nullopt, which callers must test before they read the room.
    if (rooms.size() != 1 || ends != 1) {
        ADD_FAILURE() << rooms.size() << " rooms, " << ends << " ends";
        return std::nullopt;
    }
    return rooms[0];
}

TEST(ServerDifferences, ListingModesComeFromTheServerThatPutsThemThereAndFromNoTopic) {
    struct Case {
        const char* what;
        const char* myInfo;  // nullptr: a server that said nothing of itself
        std::string topic;
        bool asks;  // MODE #r
        std::string shownTopic;
        // A limit of -1 means that none is known. That covers a room without +l and also hybrid's
        // "[+ntlk]", which shows that a limit is set but not its number.
        std::int32_t modes, limit;
    };
    // In "[+klnt x 9] hello" the arguments follow the order of the letters: k takes x and l takes
    // 9, so the limit is 9 and Modes is 1 for the key. In "[+nt] [+kl x 9] hello" only the first
    // bracket is the server's; the second stays in the topic and sets neither modes nor limit.
    const Case cases[] = {
        {"InspIRCd", kInspircdInfo, "[+klnt x 9] hello", false, "hello", 1, 9},
        {"InspIRCd, a topic like a bracket", kInspircdInfo, "[+nt] [+kl x 9] hello", false,
         "[+kl x 9] hello", mschatpr::channel::kPublic, -1},
        {"hybrid, without arguments", kHybridInfo, "[+ntlk] hello", false, "hello", 1, -1},
        {"ngIRCd", kNgircdInfo, "[+kl x 9] hello", true, "[+kl x 9] hello",
         mschatpr::channel::kPublic, -1},
        {"a server unknown", nullptr, "[+kl x 9] hello", true, "[+kl x 9] hello",
         mschatpr::channel::kPublic, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new component, so what one server said of itself cannot decide how the
        // next one's listing is read.
        LinkedComponent comp;
        comp.LogIn();
        if (c.myInfo != nullptr) {
            comp.Feed(c.myInfo);
        }
        LinesOut asked;
        // The MODE reply is a plain +nt, so in the cases that ask for it a key or a limit of 9
        // could only have leaked in from the topic.
        auto room = ListOne(comp, "#r 3 :" + c.topic, "#r +nt", &asked);
        ASSERT_TRUE(room);
        EXPECT_EQ(asked, c.asks ? LinesOut{"MODE #r"} : LinesOut{});
        EXPECT_EQ(room->ItemText(1, "Topic"), c.shownTopic);
        EXPECT_EQ(room->ItemInt(1, "Modes"), c.modes);
        EXPECT_EQ(room->ItemInt(1, "MaxMemberCount"), c.limit);
        EXPECT_EQ(room->ItemInt(1, "MemberCount"), 3);
    }
}

// The bracket in the entry has no arguments, so the limit of 5 can come only from the 324 reply
// fed before the listing: in "+ntlk 5 pw" l takes 5 and k takes pw. Even ngIRCd, which is
// otherwise asked for each listed room's modes, gets no query for a room whose modes are already
// known.
TEST(ServerDifferences, AChannelWeAreInIsListedByItsOwnModeReply) {
    for (const char* info : {kHybridInfo, kInspircdInfo, kNgircdInfo}) {
        SCOPED_TRACE(info);
        LinkedComponent comp;
        comp.LogIn();
        comp.Feed(info);
        comp.Enter("#a");
        comp.Feed(":irc.local 324 me #a +ntlk 5 pw");
        LinesOut asked;
        auto room = ListOne(comp, "#a 2 :[+ntlk] talk", "", &asked);
        ASSERT_TRUE(room);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(room->ItemInt(1, "Modes"), 1);
        EXPECT_EQ(room->ItemInt(1, "MaxMemberCount"), 5);
    }
}

TEST(ServerDifferences, ARefusedJoinIsMappedByTheServersWordsWhereTheNumericIsAmbiguous) {
    struct Case {
        const char* line;
        std::uint16_t code;
    };
    // 471 alone does not settle the code: with (+R) it is a refusal, with (+l) or "channel is
    // full" it is a full room. The bare "(+l)" case shows that the mode letter is enough without
    // further words.
    const Case cases[] = {
        {"471 me #a :Cannot join channel (+R) -- Registered users only", code::kChannelRefused},
        {"471 me #a :Cannot join channel (+l) -- Channel is full, try later", code::kChannelFull},
        {"471 me #a :Cannot join channel (channel is full)", code::kChannelFull},
        {"471 me #a :Cannot join channel (+l)", code::kChannelFull},
        {"477 me #a :You need to identify to a registered nick", code::kChannelRefused},
        {"474 me #a :Cannot join channel (+b) -- You are banned", code::kBanned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LinkedComponent comp;
        comp.LogIn();
        // The channel is only asked for and not entered, so the numeric fed next is the answer to
        // a join still pending.
        auto ch = comp.NewChannel();
        DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text("#a"),
                                        Variant::Text(""));
        comp.Feed(std::string(":irc.local ") + c.line);
        auto errors = comp.rec().Of(event::kChannelError);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].IntAt(1), c.code);
        if (c.code == code::kChannelRefused) {
            // Shown as the server said it.
            EXPECT_NE(errors[0].TextAt(2).find("egistered"), std::string::npos);
        }
    }
}

TEST(ServerDifferences, AWhisperNamesItsRoomInItsTextWithOrWithoutTags) {
    for (bool tags : {true, false}) {
        SCOPED_TRACE(tags ? "message tags" : "no tags");
        LinkedComponent comp(tags ? std::set<std::string>{"message-tags"}
                                  : std::set<std::string>{});
        comp.LogIn();
        auto ch = comp.Enter("#a", "@x");
        // The control's "_x_" goes out as the nick x. The room stands in the text in both runs, so
        // a receiver without tags still learns it; the tag is added only when message-tags is in
        // use.
        DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                        Variant::Text("psst"), Variant::Text("_x_"), Variant());
        EXPECT_EQ(comp.TakeSent(), LinesOut{tags ? "@+draft/channel-context=#a PRIVMSG x :[#a] psst"
                                                 : "PRIVMSG x :[#a] psst"});
    }

    // Read back without the room in front; a room that is another one stays in the text.
    struct Case {
        const char* line;
        std::string text;
    };
    // The tag decides the room, and the bracket is cut from the text only when it names that same
    // room. With the tag #a, "[#a] psst" reads "psst" while "[#b] psst" is kept whole. Without a
    // tag the bracket itself gives the room.
    const Case cases[] = {
        {"@+draft/channel-context=#a :x!u@h PRIVMSG me :[#a] psst", "psst"},
        {"@+draft/channel-context=#a :x!u@h PRIVMSG me :psst", "psst"},  // an older Confab
        {"@+draft/channel-context=#a :x!u@h PRIVMSG me :[#b] psst", "[#b] psst"},
        {":x!u@h PRIVMSG me :[#a] psst", "psst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LinkedComponent comp({"message-tags"});
        comp.LogIn();
        auto ch = comp.Enter("#a", "@x");
        // The sender is in #b as well, so sharing a room with x does not settle which one a
        // whisper belongs to, and "[#b]" names a room that is really open.
        comp.Enter("#b", "@x");
        comp.Feed(c.line);
        auto said = comp.rec().Of(event::kMessage);
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].ObjectAt(0), ch);
        EXPECT_EQ(said[0].IntAt(2), mschatpr::message::kWhisper);
        EXPECT_EQ(said[0].TextAt(3), c.text);
    }
}

TEST(ServerDifferences, AConnectionLostWithoutAWordIsToldWithItsOwnReason) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        Link::Closed why;
        std::string detail;
        std::string told;
    };
    // The reason told is the link's own detail, except where the server sent an ERROR, whose text
    // is then used. A NOTICE before the close does not count as the reason, however much it sounds
    // like one.
    const Case cases[] = {
        {"hybrid's notice, then the socket closes",
         {":irc.local NOTICE me :Server Terminating. Received SIGTERM"},
         Link::Closed::Lost,
         "The remote host closed the connection",
         "The remote host closed the connection"},
        {"no answer to a ping", {}, Link::Closed::Timeout, "No answer", "No answer"},
        {"the server's ERROR",
         {"ERROR :Closing link (killed)"},
         Link::Closed::ServerClosed,
         "",
         "Closing link (killed)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        comp.Feed(c.lines);
        comp.Close(c.why, c.detail);
        auto errors = comp.rec().Of(event::kError);
        // Exactly one error is told, even when both an ERROR line and the closing of the link
        // report the same end.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].IntAt(0), code::kServerRefused);
        EXPECT_NE(errors[0].TextAt(1).find(c.told), std::string::npos) << errors[0].TextAt(1);
        // The closed state, 0, must be the last event, so the control has the reason before it
        // learns that the connection is gone.
        EXPECT_EQ(comp.rec().events().back().IntAt(0), 0);
    }
}

// ngIRCd has "&" and "+" channels besides "#" (CHANTYPES): the control sees them with a "#"
// in front, shows them under their own prefix, and the one it enters, speaks in and leaves
// is the one the user picked, never a new "#" room of the same name.
TEST(ServerDifferences, ChannelsOfOtherTypesAreTheOnesThatAreListedEnteredAndLeft) {
    LinkedComponent comp;
    comp.LogIn();
    // CHANTYPES has to arrive before the listing, since it decides which names get a "#" put in
    // front.
    comp.Feed(
        LinesOut{kInspircdInfo, ":irc.local 005 me CHANTYPES=#&+ :are supported by this server"});
    comp.driver().InvokeMethod(dispid::kListChannels, comp.NewItems());
    comp.Feed({":irc.local 322 me &local 2 :[+nt] here", ":irc.local 322 me #normal 1 :[+nt] n",
               ":irc.local 322 me +x 1 :[+nt] p", ":irc.local 322 me ##linux 1 :[+nt] l",
               ":irc.local 322 me #&odd 1 :[+nt] o", ":irc.local 323 me :End of channel list."});
    LinesOut listed;
    for (const auto& e : comp.rec().Of(event::kChannelProperty)) {
        listed.push_back(e.ItemText(1, "Name"));
    }
    // "&local" and "+x" gain a "#", while "#normal" and "##linux" stay as they are. "#&odd"
    // becomes "##&odd", because "#&odd" would already stand for the channel "&odd"; the extra "#"
    // keeps the mapping reversible.
    EXPECT_EQ(listed, (LinesOut{"#&local", "#normal", "#+x", "##linux", "##&odd"}));

    // Drops what the listing sent, so that the next check sees the JOIN alone.
    comp.TakeSent();
    auto ch = comp.NewChannel();
    DispatchDriver room(ch);
    room.InvokeMethod(dispid::kJoinChannel, Variant::Text("#&local"), Variant::Text(""));
    EXPECT_EQ(comp.TakeSent(), LinesOut{"JOIN &local"});
    comp.Feed({":me!tester@127.0.0.1 JOIN &local", ":irc.local 353 me = &local :bob me",
               ":irc.local 366 me &local :End of /NAMES list.", ":bob!u@h PRIVMSG &local :hi"});
    // State 2 is a room that has been entered. The control still reads the "#&local" it asked for,
    // although every line on the wire says "&local".
    EXPECT_EQ(room.GetProperty(dispid::kChannelState).ToI4(), 2);
    EXPECT_EQ(automation::TextOf(room.GetProperty(dispid::kChannelName)), "#&local");
    auto said = comp.rec().Of(event::kMessage);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].ObjectAt(0), ch);
    room.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text("hello"),
                      Variant(), Variant());
    room.InvokeMethod(dispid::kLeaveChannel);
    // MODE and WHO are the session's own queries after the join; they, the message and the PART
    // must all carry the server's name for the room.
    EXPECT_EQ(comp.TakeSent(),
              (LinesOut{"MODE &local", "WHO &local", "PRIVMSG &local :hello", "PART &local"}));

    // An invitation names it so too, and a refusal where the control reads its name.
    comp.Feed(":bob!u@h INVITE me +x");
    auto invited = comp.rec().Of(event::kInvitation);
    ASSERT_EQ(invited.size(), 1u);
    EXPECT_EQ(invited[0].TextAt(0), "#+x");
    auto full = comp.NewChannel();
    DispatchDriver(full).InvokeMethod(dispid::kJoinChannel, Variant::Text("#+full"),
                                      Variant::Text(""));
    EXPECT_EQ(comp.TakeSent(), LinesOut{"JOIN +full"});
    comp.Feed(":irc.local 471 me +full :Cannot join channel (+l)");
    auto refused = comp.rec().Of(event::kChannelError);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].IntAt(1), code::kChannelFull);
    const std::string described = refused[0].TextAt(2);
    // NameStart gives the offset where the name begins in the text for this code, and the name
    // runs up to the next quote. Were the quote absent, substr would take the rest of the text and
    // the comparison would fail.
    const std::size_t at = mschatpr::NameStart(code::kChannelFull);
    EXPECT_EQ(described.substr(at, described.find('\'', at) - at), "#+full") << described;
}

// Where "&" is no channel type (InspIRCd), "#&local" is a "#" channel like any other.
TEST(ServerDifferences, WhereOnlyHashIsAChannelTypeEveryNameIsAsTheControlWritesIt) {
    LinkedComponent comp;
    comp.LogIn();
    // With "#" as the one channel type nothing is stripped: the same "#&local" that went out as
    // "JOIN &local" under CHANTYPES=#&+ now goes out unchanged.
    comp.Feed(":irc.local 005 me CHANTYPES=# :are supported by this server");
    comp.TakeSent();
    auto ch = comp.NewChannel();
    DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text("#&local"),
                                    Variant::Text(""));
    EXPECT_EQ(comp.TakeSent(), LinesOut{"JOIN #&local"});
}

}  // namespace
}  // namespace chatpr::test
