// The component against a scripted server, for what a real InspIRCd will not do on demand:
// no tags, no modes in its LIST replies, silence, hostile lines.
#include <gtest/gtest.h>

#include <QTcpServer>

#include <random>
#include <set>

#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "platform/automation/DispatchError.h"
#include "tests/chatpr/client/FakeIrcServer.h"
#include "tests/chatpr/component/Harness.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;

// The control logs in as "_me_"; the server knows us as "me", and the others as "x", whom the
// control calls "_x_".
constexpr const char* kMe = "_me_";
constexpr const char* kMeIrc = "me";

// The tests here call a component through its automation interface while the test body plays the
// server, line by line, and then read the events the component raised from the recorder of peer_.
// The usual order is LogIn, then Enter if a room is needed, then calls and server lines, then a
// wait for the event that must follow. Waiting comes before checking, because the component
// answers asynchronously.
class Scripted : public ::testing::Test {
protected:
    void SetUp() override {
        // As a server does; the component paces its lines by the answers.
        server_.answerPings(true);
        peer_ = std::make_unique<Peer>();
        // Both times are cut to 300 ms so that tests which depend on them running out, such as the
        // silent server or the note with missing parts, end quickly. They are set before any
        // login.
        peer_->control().settings().pingInterval = std::chrono::milliseconds(300);
        peer_->control().settings().noteAssembly = std::chrono::milliseconds(300);
    }
    void TearDown() override { EXPECT_TRUE(peer_->rec()->misfits().empty()); }

    // Logs in to the fake, which offers no capabilities.
    void LogIn() {
        // The welcome goes out after USER has arrived, so the server never answers a registration
        // it has not seen. State 4 is then awaited because the tests' next calls need a logged-in
        // session. A failing ASSERT leaves only this helper, not the test that called it.
        peer_->AskLogin(server_.address(), kMe);
        ASSERT_TRUE(server_.waitForLine("USER"));
        server_.welcome(kMeIrc);
        ASSERT_TRUE(peer_->rec()->WaitFor(event::kConnectionState,
                                          [](const Event& e) { return e.IntAt(0) == 4; }));
    }
    // Adds the CR LF itself, so callers pass the bare line. Raw bytes, such as a line with a NUL
    // in it, go through server_.send directly.
    void Send(const std::string& line) { server_.send(QByteArray::fromStdString(line + "\r\n")); }
    // Enters #a with x as its host.
    Ref<automation::Dispatch> Enter() {
        // Needs a finished LogIn. The room is entered in the order a server would do it: our own
        // JOIN echoed back, the names, then the end of the names.
        auto ch = peer_->NewChannel();
        DispatchDriver(ch).InvokeMethod(dispid::kJoinChannel, Variant::Text("#a"),
                                        Variant::Text(""));
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void and this one
        // returns the channel.
        EXPECT_TRUE(server_.waitForLine("JOIN #a"));
        Send(std::string(":") + kMeIrc + "!tester@127.0.0.1 JOIN #a");
        // The @ makes x an operator of #a; we are listed as a plain member.
        Send(std::string(":fake.server 353 ") + kMeIrc + " = #a :@x " + kMeIrc);
        Send(std::string(":fake.server 366 ") + kMeIrc + " #a :End of /NAMES list.");
        // Returning before this event would let a test go on with a member list that is still
        // being filled. The WHO the component sends for the room is left unanswered here, so a
        // test can answer it itself.
        EXPECT_TRUE(peer_->rec()->WaitFor(event::kListDone,
                                          [](const Event& e) { return e.IntAt(1) == 5; }));
        return ch;
    }

    // Declared before peer_ and therefore destroyed after it: the component goes away while the
    // server it is connected to still exists.
    FakeIrcServer server_;
    std::unique_ptr<Peer> peer_;
};

TEST_F(Scripted, WithoutTagsNotesAndWhispersUseReadableMarkers) {
    LogIn();
    auto ch = Enter();
    // A text of two lines becomes two numbered messages, so the recipient can see that they belong
    // together and whether one is missing.
    peer_->driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                 Variant::Text("one\r\ntwo"), Variant::Text("_x_"), Variant());
    EXPECT_TRUE(server_.waitForLine("PRIVMSG x :[1/2] one"));
    EXPECT_TRUE(server_.waitForLine("PRIVMSG x :[2/2] two"));
    DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                    Variant::Text("psst"), Variant::Text("_x_"), Variant());
    EXPECT_TRUE(server_.waitForLine("PRIVMSG x :[#a] psst"));

    Send(std::string(":x!u@h PRIVMSG ") + kMeIrc + " :[1/3] hello");
    // An empty part still counts. It becomes the blank line in the expected "hello\r\n\r\nworld",
    // and the note is complete when the third part arrives.
    Send(std::string(":x!u@h PRIVMSG ") + kMeIrc + " :[2/3] ");
    Send(std::string(":x!u@h PRIVMSG ") + kMeIrc + " :[3/3] world");
    Send(std::string(":x!u@h PRIVMSG ") + kMeIrc + " :[#a] only you");
    Send(std::string(":x!u@h PRIVMSG ") + kMeIrc + " :[#elsewhere] plain");
    auto note = peer_->rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(0), "_x_");
    EXPECT_EQ(note->TextAt(2), "hello\r\n\r\nworld");
    // Taken for a whisper only because x is a member: the member list holds IRC names too.
    auto whisper = peer_->rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(whisper);
    EXPECT_EQ(whisper->ObjectAt(0), ch);
    EXPECT_EQ(whisper->TextAt(1), "_x_");
    EXPECT_EQ(whisper->IntAt(2), mschatpr::message::kWhisper);
    EXPECT_EQ(whisper->TextAt(3), "only you");
    // A marker naming a channel we are not in is an ordinary private message.
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kPrivateMessage, [](const Event& e) {
        return e.TextAt(2) == "[#elsewhere] plain";
    }));
}

TEST_F(Scripted, UserIdsAskedWhileTheChannelsWhoRunsAreAnsweredFromIt) {
    LogIn();
    auto ch = Enter();
    ASSERT_TRUE(server_.waitForLine("WHO #a"));
    DispatchDriver c(ch);
    // Both questions are put while WHO #a is still open, so neither can be answered yet. The reply
    // below covers x but not late, which makes one answer come from the running WHO and the other
    // need a query of its own.
    c.InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"), Variant::Text("_x_"));
    c.InvokeMethod(dispid::kQueryMemberProperty, std::string("UserName"), Variant::Text("_late_"));
    Send(std::string(":fake.server 352 ") + kMeIrc + " #a ~xid h fake.server x H@ :0 X");
    Send(std::string(":fake.server 315 ") + kMeIrc + " #a :End of /WHO list.");
    auto id = peer_->rec()->WaitFor(event::kMemberProperty);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->ObjectAt(0), ch);
    EXPECT_EQ(id->ItemText(1, "Nickname"), "_x_");
    EXPECT_EQ(id->ItemText(1, "UserName"), "~xid");
    // Only the one the channel's WHO did not know is asked for on its own.
    ASSERT_TRUE(server_.waitForLine("WHO late"));
    // Looked at after WHO late has arrived: x was asked about first, so a separate query for it
    // would have had its chance to show up by now.
    for (const auto& line : server_.lines()) {
        EXPECT_EQ(line.find("WHO x"), std::string::npos);
    }
}

TEST_F(Scripted, FormattingOfOtherClientsIsDroppedAndOurTextMakesNoClientQuery) {
    LogIn();
    auto ch = Enter();
    // The control characters are kept in strings of their own because a hex escape takes in all
    // the hex digits that follow it: "\x02bold" in one literal would be read as \x02b, a plus
    // sign, followed by "old".
    const std::string bold = "\x02", colour = "\x03", reset = "\x0F", italic = "\x1D",
                      hexColour = "\x04";
    // The digits belonging to a colour must go along with its control character: "4,12red" leaves
    // "red", "12x" leaves "x" and "ff0000hex" leaves "hex". The spaces between the pieces stay.
    Send(":x!u@h PRIVMSG #a :" + bold + "bold" + bold + " " + colour + "4,12red" + colour + " " +
         colour + "12x" + reset + " " + italic + "italic" + italic + " " + hexColour + "ff0000hex");
    Send(":x!u@h TOPIC #a :" + bold + "Big" + bold + " news");
    auto m = peer_->rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->TextAt(3), "bold red x italic hex");
    auto topic = peer_->rec()->WaitFor(event::kChannelPropertyChanged);
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->TextAt(4), "Big news");

    // Text wrapped in \x01 is a CTCP query to other IRC clients, which may answer it by
    // themselves. The words must therefore go out without the wrapping, in a room as well as in a
    // note.
    DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                    Variant::Text("\x01VERSION\x01"), Variant(), Variant());
    peer_->driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                 Variant::Text("\x01PING 1\x01"), Variant::Text("_x_"), Variant());
    ASSERT_TRUE(server_.waitForLine("PRIVMSG #a :VERSION"));
    ASSERT_TRUE(server_.waitForLine("PRIVMSG x :PING 1"));
    for (const auto& line : server_.lines()) {
        EXPECT_EQ(line.find('\x01'), std::string::npos) << line;
    }
}

TEST_F(Scripted, ANoteWithMissingPartsIsDeliveredWithWhatCame) {
    LogIn();
    // Parts 2 and 3 never come. When the assembly time is up the note is delivered with an empty
    // line for each of them, hence the two CR LF after "start".
    Send(std::string(":x!u@h PRIVMSG ") + kMeIrc + " :[1/3] start");
    auto note = peer_->rec()->WaitFor(event::kPrivateMessage);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->TextAt(2), "start\r\n\r\n");
}

TEST_F(Scripted, ListRepliesWithoutModesAreCompletedByAskingForThem) {
    LogIn();
    peer_->driver().InvokeMethod(dispid::kListChannels, peer_->NewItems());
    ASSERT_TRUE(server_.waitForLine("LIST"));
    // The number after the room's name is its member count, checked below as MemberCount. Nothing
    // in this reply tells the modes, so the listing stays open after 323 until the MODE queries
    // are answered.
    Send(std::string(":fake.server 322 ") + kMeIrc + " #k 3 :plain topic");
    Send(std::string(":fake.server 322 ") + kMeIrc + " #gone 1 :");
    Send(std::string(":fake.server 323 ") + kMeIrc + " :End of channel list.");
    ASSERT_TRUE(server_.waitForLine("MODE #k"));
    ASSERT_TRUE(server_.waitForLine("MODE #gone"));
    // The parameters follow the order of the letters that take one: k takes "secret" and l takes
    // 9, which is the MaxMemberCount expected below.
    Send(std::string(":fake.server 324 ") + kMeIrc + " #k +klnt secret 9");
    // A refusal has to count as an answer too, or the listing would wait for #gone without end.
    // The room is still reported, with modes 0 and no known limit, -1.
    Send(std::string(":fake.server 403 ") + kMeIrc + " #gone :No such channel");
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kListDone));
    auto rooms = peer_->rec()->Of(event::kChannelProperty);
    ASSERT_EQ(rooms.size(), 2u);
    EXPECT_EQ(rooms[0].ItemText(1, "Name"), "#k");
    EXPECT_EQ(rooms[0].ItemText(1, "Topic"), "plain topic");
    EXPECT_EQ(rooms[0].ItemInt(1, "Modes"), 1);
    EXPECT_EQ(rooms[0].ItemInt(1, "MaxMemberCount"), 9);
    EXPECT_EQ(rooms[0].ItemInt(1, "MemberCount"), 3);
    EXPECT_EQ(rooms[1].ItemInt(1, "Modes"), 0);  // unconfirmed
    EXPECT_EQ(rooms[1].ItemInt(1, "MaxMemberCount"), -1);
    // The end of the listing comes behind its rooms, including those completed late.
    EXPECT_EQ(peer_->rec()->events().back().id, event::kListDone);
}

// A listing's queries wait behind every line of the user's, and leave room among the lines
// the server has not confirmed yet for the user's next one: a note goes at once.
TEST_F(Scripted, TheUsersLinesGoBeforeTheQueriesOfAListingStillWaiting) {
    // Switched off before the login so that the test decides when lines are confirmed: from here
    // on a PONG comes when it is sent by hand.
    server_.answerPings(false);
    LogIn();
    peer_->driver().InvokeMethod(dispid::kListChannels, peer_->NewItems());
    ASSERT_TRUE(server_.waitForLine("PING confab-1"));
    // Confirms what went out up to the first PING, so the queries of the listing start with
    // nothing else unconfirmed.
    Send(":fake.server PONG fake.server :confab-1");
    for (int i = 0; i < 10; ++i) {
        Send(std::string(":fake.server 322 ") + kMeIrc + " #q" + std::to_string(i) + " 1 :t");
    }
    Send(std::string(":fake.server 323 ") + kMeIrc + " :End of channel list.");
    // Four queries and our PING fill five of the six lines that may be unconfirmed.
    ASSERT_TRUE(server_.waitForLine("MODE #q3"));
    // Absence can only be shown by waiting a while: #q0 to #q3 have gone, and the fifth query must
    // not follow within 200 ms.
    EXPECT_FALSE(server_.waitForLine("MODE #q4", 200));
    // Takes the sixth and last place, which the queries left free. If they filled all six, the
    // note would have to wait for the server.
    peer_->driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                                 Variant::Text("meanwhile"), Variant::Text("_x_"), Variant());
    ASSERT_TRUE(server_.waitForLine("PRIVMSG x :meanwhile"));
    // A timeout of 0 looks at what has already arrived: sending the note must not have released
    // another query.
    EXPECT_FALSE(server_.waitForLine("MODE #q4", 0));
    // The server answers: the queries go on, all of them.
    server_.answerPings(true);
    // Answers the PING sent along with the first four queries and so makes room for more. Later
    // pings are answered by the fake again, which carries the rest through to #q9.
    Send(":fake.server PONG fake.server :confab-2");
    ASSERT_TRUE(server_.waitForLine("MODE #q9"));
    // The listing ends once the modes of all ten rooms are known, so every query needs its answer.
    for (int i = 0; i < 10; ++i) {
        Send(std::string(":fake.server 324 ") + kMeIrc + " #q" + std::to_string(i) + " +nt");
    }
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kListDone));
    EXPECT_EQ(peer_->rec()->Count(event::kChannelProperty), 10u);
}

TEST_F(Scripted, TwoListingsInARowAreAnsweredByTheSecond) {
    LogIn();
    // A server that puts the modes in front of LIST topics.
    Send(std::string(":fake.server 004 ") + kMeIrc + " fake.server InspIRCd-3 iosw biklmnopstv");
    // Both calls are made before the server has answered anything, so the second finds the first
    // still open.
    peer_->driver().InvokeMethod(dispid::kListChannels, peer_->NewItems());
    peer_->driver().InvokeMethod(dispid::kListChannels, peer_->NewItems());
    ASSERT_TRUE(server_.waitForLine("LIST"));
    // Round 0 stands for the answer to the first listing and round 1 for the answer to the second.
    // With [+nt] in front of the topic the modes are known at once, and no MODE query delays the
    // end.
    for (int i = 0; i < 2; ++i) {
        Send(std::string(":fake.server 322 ") + kMeIrc + " #r" + std::to_string(i) + " 1 :[+nt] t");
        Send(std::string(":fake.server 323 ") + kMeIrc + " :End of channel list.");
    }
    // A listing after them, so that both were read when its end comes.
    peer_->driver().InvokeMethod(dispid::kListUsers, peer_->NewItems());
    ASSERT_TRUE(server_.waitForLine("WHO"));
    Send(std::string(":fake.server 315 ") + kMeIrc + " * :End of /WHO list.");
    // The value 1 tells the end of the user listing from that of a room listing. Lines are read in
    // order, so both LIST answers have been dealt with by then.
    ASSERT_TRUE(
        peer_->rec()->WaitFor(event::kListDone, [](const Event& e) { return e.IntAt(1) == 1; }));
    // #r0 belonged to the listing that was overtaken and must not be reported.
    auto rooms = peer_->rec()->Of(event::kChannelProperty);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].ItemText(1, "Name"), "#r1");
    // The last three events are the one room, the end of its listing and the end of the user
    // listing.
    EXPECT_EQ(peer_->rec()->IdsSince(peer_->rec()->events().size() - 3),
              (std::vector<automation::DispId>{event::kChannelProperty, event::kListDone,
                                               event::kListDone}));
}

TEST_F(Scripted, ManyListRepliesWithoutModesAskForAFewAndLeaveTheRestUnconfirmed) {
    LogIn();
    peer_->driver().InvokeMethod(dispid::kListChannels, peer_->NewItems());
    ASSERT_TRUE(server_.waitForLine("LIST"));
    // Eighty rooms are more than the component asks about: #q0 to #q49 get a MODE query, the other
    // 30 do not.
    for (int i = 0; i < 80; ++i) {
        Send(std::string(":fake.server 322 ") + kMeIrc + " #q" + std::to_string(i) + " 1 :t");
    }
    Send(std::string(":fake.server 323 ") + kMeIrc + " :End of channel list.");
    ASSERT_TRUE(server_.waitForLine("MODE #q49"));
    // The 30 rooms nobody asks about are reported without waiting for the 50 answers, while the
    // end of the listing is held back until those are in.
    ASSERT_TRUE(WaitUntil([&] { return peer_->rec()->Count(event::kChannelProperty) == 30; }));
    EXPECT_EQ(peer_->rec()->Count(event::kListDone), 0u);
    for (int i = 0; i < 50; ++i) {
        Send(std::string(":fake.server 324 ") + kMeIrc + " #q" + std::to_string(i) + " +nt");
    }
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kListDone));
    EXPECT_EQ(peer_->rec()->Count(event::kChannelProperty), 80u);
    // #q50 is the first room past the limit, so a query for it would show that the limit had
    // moved.
    for (const auto& line : server_.lines()) {
        EXPECT_EQ(line.find("MODE #q50"), std::string::npos);
    }
}

TEST_F(Scripted, NotesLeftHalfwayAreHeldOnlySoMany) {
    LogIn();
    // Each round leaves two notes half finished: one from x, who starts a new note every time, and
    // one from a sender not seen before. That makes 80 unfinished notes from 41 senders.
    for (int i = 0; i < 40; ++i) {
        Send(std::string(":x!u@h PRIVMSG ") + kMeIrc + " :[1/2] part of note " + std::to_string(i));
        Send(std::string(":y") + std::to_string(i) + "!u@h PRIVMSG " + kMeIrc + " :[1/2] other");
    }
    // Past the limit the oldest come out as they stand, the rest when their time is up;
    // a sender's next note pushes out its last. Nothing is lost.
    ASSERT_TRUE(WaitUntil([&] { return peer_->rec()->Count(event::kPrivateMessage) == 80; }));
    // A set, because the order in which the notes come out depends on which were pushed out and
    // which timed out, and the forty texts from the y senders are alike.
    std::set<std::string> texts;
    for (const auto& e : peer_->rec()->Of(event::kPrivateMessage)) {
        texts.insert(e.TextAt(2));
    }
    // The missing second part shows as the CR LF at the end, as in "part of note 7\r\n".
    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(texts.count("part of note " + std::to_string(i) + "\r\n")) << i;
    }
}

TEST_F(Scripted, ASilentServerIsPingedThenGivenUp) {
    // Has to come before the login, so that no ping of this connection is answered.
    server_.answerPings(false);
    LogIn();
    auto ch = Enter();
    ASSERT_TRUE(server_.waitForLine("PING"));
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kConnectionState,
                                      [](const Event& e) { return e.IntAt(0) == 0; }));
    // Given up as a lost connection: the room waits to be entered again.
    auto ids = peer_->rec()->IdsSince(0);
    // The single channel event is the one from entering. A second would mean that the room had
    // been closed with the connection.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), event::kChannelState), 1) << "opened only";
    EXPECT_EQ(ids.back(), event::kConnectionState);
    // The room's own state is unchanged as well: it reads 2, the same value as for a room in use.
    EXPECT_EQ(DispatchDriver(ch).GetProperty(dispid::kChannelState).ToI4(), 2);
}

TEST_F(Scripted, HostileLinesAreDroppedAndTheSessionGoesOn) {
    LogIn();
    auto ch = Enter();
    // The length is given because the data begins with a NUL, at which a plain C string would end.
    // The four lines come to 11, 5, 7 and 9 bytes, 32 in all; the number must be adjusted whenever
    // the literal changes.
    server_.send(QByteArray("\x00\x01garbage\r\n:::\r\n@;; :\r\nPRIVMSG\r\n", 32));
    // Far longer than an IRC line may be, and without a break the reader could use to recover
    // before its end.
    server_.send(QByteArray(20000, 'A') + "\r\n");
    Send(":x!u@h PRIVMSG #a :\x01VERSION\x01");
    Send(":x!u@h KICK #a");     // too few parameters
    Send(":x!u@h MODE #a +o");  // a mode without its nickname
    // A well-formed line behind all the bad ones: when its message arrives, everything before it
    // has been read. The count below then shows that none of the others, the CTCP query included,
    // was taken for a chat message.
    Send(":x!u@h PRIVMSG #a :still fine");
    auto m = peer_->rec()->WaitFor(event::kMessage);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->TextAt(3), "still fine");
    EXPECT_EQ(peer_->rec()->Count(event::kMessage), 1u);
    EXPECT_EQ(DispatchDriver(ch).GetProperty(dispid::kChannelState).ToI4(), 2);
}

TEST_F(Scripted, ThousandsOfScrambledServerLinesLeaveTheSessionWorking) {
    LogIn();
    auto ch = Enter();
    // Two listings are left open so that the scrambled 322, 323, 352 and 315 replies meet listings
    // in progress.
    peer_->driver().InvokeMethod(dispid::kListChannels, peer_->NewItems());
    peer_->driver().InvokeMethod(dispid::kListUsers, peer_->NewItems());
    const std::vector<std::string> commands = {
        "JOIN", "PART", "KICK", "QUIT", "NICK", "MODE", "TOPIC", "PRIVMSG", "INVITE", "CAP",
        "001",  "005",  "315",  "322",  "323",  "324",  "332",   "352",     "353",    "366",
        "401",  "403",  "433",  "443",  "471",  "474",  "475",   "482",     "ERROR2", "PING"};
    // The words mix valid names and modes with broken ones: an unclosed mode list, a number too
    // large for 32 bits, bytes that are not valid text, an empty word. "\x01" is split from
    // "ACTION" because A and C are hex digits and would be read into the escape.
    const std::vector<std::string> words = {"#a",
                                            "#b",
                                            kMeIrc,
                                            "x",
                                            "+o",
                                            "-o+k",
                                            "+kl",
                                            "+b",
                                            "*",
                                            "=",
                                            "@x +y me!u@h",
                                            "[+klnt",
                                            "5]",
                                            "[1/2]",
                                            "[#a]",
                                            "\x01"
                                            "ACTION",
                                            "",
                                            "0",
                                            "-1",
                                            "99999999999",
                                            std::string(300, 'z'),
                                            "\xff\xfe\x80",
                                            ":",
                                            "::"};
    // A fixed seed makes a failure repeatable. The standard fixes the generator's sequence, and
    // picking by remainder instead of through a distribution keeps the lines the same with every
    // standard library.
    std::mt19937 random(20261222);
    for (int i = 0; i < 3000; ++i) {
        std::string line;
        if (random() % 2) {
            line += ":" + words[random() % words.size()] + "!u@h ";
        }
        line += commands[random() % commands.size()];
        // Zero to six words follow the command, so replies also arrive with too few or too many
        // parameters. A word with spaces in it, such as "@x +y me!u@h", splits into three unless
        // it comes last behind a colon.
        int params = int(random() % 7);
        for (int p = 0; p < params; ++p) {
            line += (p + 1 == params && random() % 2) ? " :" : " ";
            line += words[random() % words.size()];
        }
        Send(line);
    }
    // Whatever state it reached, it still reads the server and its objects still answer.
    Send(std::string(":fake.server 332 ") + kMeIrc + " #zz :ignored");
    Send("PING :alive");
    // Ten seconds, to leave time for working through 3000 lines first.
    ASSERT_TRUE(server_.waitForLine("PONG", 10000));
    // No particular value is expected: the random lines may have thrown us out of #a or changed
    // its modes. The calls just have to return.
    DispatchDriver c(ch);
    EXPECT_NO_THROW(c.GetProperty(dispid::kChannelState));
    EXPECT_NO_THROW(c.GetProperty(dispid::kChannelName));
    EXPECT_NO_THROW(c.GetProperty(dispid::kChannelProperty, std::string("Modes")));
}

TEST_F(Scripted, TheServersReasonForClosingIsTold) {
    LogIn();
    auto ch = Enter();
    // Marks where the events of the login and of entering end, so that the comparison below sees
    // those of the closing alone.
    std::size_t from = peer_->rec()->events().size();
    Send("ERROR :Closing link: (tester@127.0.0.1) [Killed (oper (flooding))]");
    server_.closeClient();
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kConnectionState,
                                      [](const Event& e) { return e.IntAt(0) == 0; }));
    // The reason comes first, then the change of state. No channel event is among them, so the
    // room stays open for another entry.
    EXPECT_EQ(peer_->rec()->IdsSince(from),
              (std::vector<automation::DispId>{event::kError, event::kConnectionState}));
    auto err = peer_->rec()->Of(event::kError).back();
    // The brackets nested in the reason must survive. The wording around it is left open.
    EXPECT_NE(err.TextAt(1).find("Killed (oper (flooding))"), std::string::npos);
}

TEST_F(Scripted, ASecondLoginWhileConnectingOnlyChangesTheNickname) {
    // Both logins are asked for before the server has welcomed anyone.
    for (const char* nick : {kMe, "_again_"}) {
        peer_->AskLogin(server_.address(), nick, "");
    }
    // Without a user name the real-name field is a neutral one.
    ASSERT_TRUE(server_.waitForLine("USER confab 0 * :Confab"));
    server_.welcome("again");
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kConnectionState,
                                      [](const Event& e) { return e.IntAt(0) == 4; }));
    std::vector<std::string> nicks;
    for (const auto& line : server_.lines()) {
        if (line.starts_with("NICK ")) {
            nicks.push_back(line);
        }
    }
    // A single NICK, with the second name: the first name was replaced before it was sent.
    EXPECT_EQ(nicks, std::vector<std::string>{"NICK again"});
    std::vector<std::int32_t> states;
    for (const auto& e : peer_->rec()->Of(event::kConnectionState)) {
        states.push_back(e.IntAt(0));
    }
    // Each state appears once, so the second login neither restarted the connection nor reported
    // it anew.
    EXPECT_EQ(states, (std::vector<std::int32_t>{1, 3, 4}));
}

// A server that takes the connection and never answers (or a TLS login to a plain port,
// which a server reads as junk and does not answer either) ends the login with a reason
// within half a minute, however long the pings of a logged-in session wait: the user
// cannot start another login meanwhile.
TEST_F(Scripted, AServerThatNeverAnswersIsGivenUpWithinHalfAMinute) {
    // Replaces the 300 ms of SetUp. With pings ten minutes apart, they cannot be what ends this
    // login; it needs a time limit of its own.
    peer_->control().settings().pingInterval = std::chrono::minutes(10);
    peer_->AskLogin(server_.address(), kMe, "t");
    ASSERT_TRUE(server_.waitForLine("USER"));
    // USER is never answered with a welcome. The wait is longer than the promised half minute to
    // leave some margin on a slow machine.
    ASSERT_TRUE(peer_->rec()->WaitFor(
        event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 0; },
        std::chrono::seconds(45)));
    EXPECT_EQ(peer_->rec()->Count(event::kError), 1u);
}

TEST_F(Scripted, AServerThatCannotBeReachedEndsInStateZeroWithAReason) {
    quint16 closedPort = 0;
    {
        // Listening without naming a port lets the system pick a free one. The number is read
        // while the probe still listens, and leaving the block closes it, so the login below meets
        // a port where nobody answers.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    peer_->AskLogin("127.0.0.1:" + std::to_string(closedPort), kMe, "t");
    ASSERT_TRUE(peer_->rec()->WaitFor(event::kConnectionState,
                                      [](const Event& e) { return e.IntAt(0) == 0; }));
    // State 1 is reported before the attempt fails; the reason then comes ahead of state 0, the
    // same order as when a server closes the connection.
    EXPECT_EQ(peer_->rec()->IdsSince(0),
              (std::vector<automation::DispId>{event::kConnectionState, event::kError,
                                               event::kConnectionState}));
    EXPECT_EQ(peer_->rec()->Of(event::kConnectionState).front().IntAt(0), 1);
}

}  // namespace
}  // namespace chatpr::test
