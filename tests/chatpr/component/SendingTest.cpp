// The user's texts against real servers: long pastes go whole and in order at the pace the
// server allows, or are refused up front; what a dying server never confirmed is named.
#include <QTest>

#include <algorithm>

#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "chatpr/client/Session.h"
#include "platform/automation/DispatchError.h"
#include "tests/chatpr/component/ComponentFixture.h"
#include "tests/support/ChannelReader.h"
#include "tests/support/InspircdServer.h"

namespace chatpr::test {
namespace {

using confab::test::ChannelReader;
using confab::test::InspircdFlood;
using confab::test::InspircdServer;
using namespace std::chrono_literals;

// A paste (UTF-8) led by its number; 32,000 Hangul syllables fill the host's message line.
std::string Paste(int n, int syllables = 32000) {
    static const char* const kSyllables[] = {"가", "나", "다", "라", "마", "바", "사",
                                             "아", "자", "차", "카", "타", "파", "하"};
    std::string utf8 = "[" + std::to_string(n) + "] ";
    for (int i = 0; i < syllables; ++i) {
        utf8 += kSyllables[(i * 7 + n) % 14];
    }
    return utf8;
}

std::optional<automation::DispatchError> SendChat(Ref<automation::Dispatch> ch,
                                                  const std::string& text) {
    try {
        automation::DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                                    Variant::Text(text), Variant(), Variant());
    } catch (const automation::DispatchError& e) {
        return e;
    }
    return std::nullopt;
}

// An ordinary client (nick) in the room on the server, then the component's peer, logged
// in already, in it too: the peer's channel object, empty when either could not get in.
Ref<automation::Dispatch> BothIn(const IrcServer& server, RawIrcClient& raw,
                                 const std::string& nick, Peer& peer, const std::string& room) {
    if (!raw.connect(server.host(), server.port()) || !raw.registerAs(nick)) {
        return {};
    }
    raw.sendLine("JOIN " + room);
    if (!RawLine(raw, " 366 ")) {
        return {};
    }
    return peer.JoinAndWait(room);
}

class EverySending : public EveryServer {};

INSTANTIATE_TEST_SUITE_P(Kinds, EverySending, ::testing::ValuesIn(confab::test::kAllServerKinds),
                         KindLabel);

// Eleven pastes of a full message line are more than the old bound of 1 MiB together. Each
// goes whole and in order; one given while another still waits would pass the component's
// limit and is refused whole at once, as is a text of 1.2 MB; the session never drops.
TEST_P(EverySending, FullMessageLinesOfHangulReachAPeerWholeAndInOrder) {
    const std::string room = "#" + Unique("paste");
    RawIrcClient raw;
    ASSERT_TRUE(RawJoin(raw, Plain("reader"), room));
    Peer& pa = LoggedIn(Nick("paster"));
    auto ch = pa.JoinAndWait(room);
    ASSERT_TRUE(ch);
    ChannelReader reader(raw, room);

    auto huge = SendChat(ch, std::string(1200 * 1024, 'x'));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->wCode(), code::kTooMuchToSend);
    EXPECT_EQ(huge->description(), describe::TooMuchToSend(client::kMaxWaitingText / 1024));

    constexpr int kPastes = 11;
    std::size_t total = 0;
    for (int i = 0; i < kPastes; ++i) {
        SCOPED_TRACE(i);
        const std::string utf8 = Paste(i);
        ASSERT_FALSE(SendChat(ch, Ko(utf8.c_str()))) << "refused with nothing waiting";
        if (i == 0) {
            // At once, before any of the first has gone: refused whole.
            auto refused = SendChat(ch, Ko(Paste(99).c_str()));
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->wCode(), code::kTooMuchToSend);
        }
        ASSERT_TRUE(WaitUntil([&] { return reader.Has(utf8.size()); }, 120s))
            << reader.Read().size() << " bytes of " << utf8.size();
        EXPECT_EQ(reader.Take(utf8.size()), utf8);
        total += utf8.size();
    }
    EXPECT_GT(total, std::size_t(1) << 20);
    // Nothing of the refused texts came, and the session is as it was.
    ASSERT_TRUE(SendChat(ch, "still here") == std::nullopt);
    ASSERT_TRUE(WaitUntil([&] { return reader.Has(10); }));
    EXPECT_EQ(reader.Take(10), "still here");
    EXPECT_EQ(pa.rec()->Count(event::kError), 0u);
    EXPECT_EQ(pa.rec()->Of(event::kConnectionState).back().IntAt(0), 4);
}

// The server hangs (it takes nothing more and answers nothing), then dies: the chat lines,
// the whisper and the note it never confirmed are each named, and how many, before the
// room closes; what it did confirm is not. Those the socket took may have arrived and are
// told so, before those that never went.
TEST_P(EverySending, AServerKilledWithLinesWaitingNamesThem) {
    auto own = IrcServer::Make(GetParam());
    ASSERT_TRUE(own->start()) << own->lastError();
    const std::string room = "#doomed";
    RawIrcClient raw;
    const std::string other = "other";
    Peer& pa = LoggedIn(Nick("talker"), irc::WireEncoding::Utf8, own.get());
    auto ch = BothIn(*own, raw, other, pa, room);
    ASSERT_TRUE(ch);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_FALSE(SendChat(ch, Ko("말 ") + std::to_string(i)));
    }
    ASSERT_TRUE(RawLine(raw, " :" + std::string("말 5")));
    // Time for the answer to the PING behind them.
    WaitUntil([] { return false; }, 300ms);

    own->pause();
    for (int i = 6; i <= 12; ++i) {
        ASSERT_FALSE(SendChat(ch, Ko("말 ") + std::to_string(i)));
    }
    automation::DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                                Variant::Text(Ko("귓속말")),
                                                Variant::Text(Wrapped(other)), Variant());
    pa.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                             Variant::Text(Ko("쪽지")), Variant::Text(Wrapped(other)), Variant());
    WaitUntil([] { return false; }, 200ms);
    const std::size_t from = pa.rec()->events().size();
    own->kill();
    ASSERT_TRUE(
        pa.rec()->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 0; }));

    std::vector<std::string> chats;
    std::vector<std::string> order;  // what came, by kind
    int maybe = 0;
    for (std::size_t i = from; i < pa.rec()->events().size(); ++i) {
        const Event& e = pa.rec()->events()[i];
        if (e.id == event::kChannelError) {
            ASSERT_EQ(e.ObjectAt(0), ch);
            const std::string text = e.TextAt(2).substr(e.TextAt(2).find("\r\n") + 2);
            if (e.IntAt(1) == code::kMaybeSent) {
                EXPECT_EQ(maybe, int(chats.size())) << "the written lines come first";
                ++maybe;
                chats.push_back(text);
                order.push_back("chat");
            } else if (e.IntAt(1) == code::kNotSent) {
                chats.push_back(text);
                order.push_back("chat");
            } else {
                EXPECT_EQ(e.IntAt(1), code::kWhisperNotSent);
                EXPECT_EQ(NameAt(e.TextAt(2), 1), Wrapped(other));
                EXPECT_EQ(text, Ko("귓속말"));
                order.push_back("whisper");
            }
        } else if (e.id == event::kError && e.IntAt(0) == code::kNoteNotSent) {
            EXPECT_TRUE(e.TextAt(1).ends_with("\r\n" + Ko("쪽지"))) << e.TextAt(1);
            order.push_back("note");
        } else if (e.id == event::kError && e.IntAt(0) == code::kNotSentCount) {
            EXPECT_EQ(e.TextAt(1), describe::NotSentCount({7 - maybe, 1, 1}, {maybe, 0, 0}));
            order.push_back("count");
        } else if (e.id == event::kChannelState) {
            EXPECT_EQ(e.IntAt(1), 0);
            order.push_back("closed");
        }
    }
    std::vector<std::string> said;
    for (int i = 6; i <= 12; ++i) {
        said.push_back(Ko("말 ") + std::to_string(i));
    }
    EXPECT_EQ(chats, said);
    // The socket took some before the throttle's window was full, and not all.
    EXPECT_GT(maybe, 0);
    EXPECT_LT(maybe, 7);
    std::vector<std::string> expected(7, "chat");
    // No close: the room waits to be entered again, with what it was not sent told in it.
    expected.insert(expected.end(), {"whisper", "note", "count"});
    EXPECT_EQ(order, expected);
}

class EveryStrictServer : public EveryServer {};

INSTANTIATE_TEST_SUITE_P(Kinds, EveryStrictServer,
                         ::testing::ValuesIn(confab::test::kAllServerKinds), KindLabel);

// Each server with the flood limits it has by default: it holds a fast client back (fake
// lag, ngIRCd's penalty times, hybrid's pace) and cuts off one that overruns its receive
// queue. A paste of some seventeen long lines, more than any of them takes at once, goes
// whole at the server's pace, and nobody is cut off.
TEST_P(EveryStrictServer, APasteAtTheServersOwnFloodLimitsGoesWholeAndNobodyIsCutOff) {
    auto own = IrcServer::Make(GetParam(), IrcServer::Limits::ServerDefaults);
    ASSERT_TRUE(own->start()) << own->lastError();
    const std::string room = "#strict";
    RawIrcClient raw;
    Peer& pa = LoggedIn(Nick("paster"), irc::WireEncoding::Utf8, own.get());
    auto ch = BothIn(*own, raw, "reader", pa, room);
    ASSERT_TRUE(ch);
    ChannelReader reader(raw, room);
    const std::string utf8 = Paste(2, 2500);
    ASSERT_FALSE(SendChat(ch, Ko(utf8.c_str())));
    ASSERT_TRUE(WaitUntil([&] { return reader.Has(utf8.size()); }, 150s))
        << reader.Read().size() << " bytes of " << utf8.size();
    EXPECT_EQ(reader.Take(utf8.size()), utf8);
    EXPECT_EQ(pa.rec()->Count(event::kError), 0u);
    EXPECT_EQ(pa.rec()->Of(event::kConnectionState).back().IntAt(0), 4);
}

// InspIRCd holding a fast client back at limits the test raised: twenty lines at once, then
// twenty a second. A full message line of Hangul (some 230 lines) goes at that pace, whole,
// without the server ever cutting the client off; at a fixed pace of our own it would take
// either four minutes or an excess flood.
TEST_F(Component, APasteFollowsTheFloodLimitsTheServerAllows) {
    InspircdServer raised(
        {.flood = InspircdFlood{.threshold = 20, .commandsPerSecond = 20, .recvq = 8192}});
    ASSERT_TRUE(raised.start()) << raised.lastError();
    const std::string room = "#raised";
    RawIrcClient raw;
    Peer& pa = LoggedIn(Nick("paster"), irc::WireEncoding::Utf8, &raised);
    auto ch = BothIn(raised, raw, "reader", pa, room);
    ASSERT_TRUE(ch);
    ChannelReader reader(raw, room);
    const std::string utf8 = Paste(1);
    ASSERT_FALSE(SendChat(ch, Ko(utf8.c_str())));
    ASSERT_TRUE(WaitUntil([&] { return reader.Has(utf8.size()); }, 90s))
        << reader.Read().size() << " bytes of " << utf8.size();
    EXPECT_EQ(reader.Take(utf8.size()), utf8);
    EXPECT_EQ(pa.rec()->Count(event::kError), 0u);
    EXPECT_EQ(raised.logText().find("Excess Flood"), std::string::npos);
    EXPECT_EQ(raised.logText().find("RecvQ exceeded"), std::string::npos);
}

// A server with its default limits holds our lines back when it dies: every line either
// reached the other user or is named, and the named ones are the last, in order; none the
// other user read is named as not sent.
TEST_F(Component, AStrictServerKilledWhileItHoldsLinesBackLeavesNoLineUntold) {
    InspircdServer strict({.defaultConnectClass = true});
    ASSERT_TRUE(strict.start()) << strict.lastError();
    const std::string room = "#strict";
    RawIrcClient raw;
    Peer& pa = LoggedIn(Nick("talker"), irc::WireEncoding::Utf8, &strict);
    auto ch = BothIn(strict, raw, "reader", pa, room);
    ASSERT_TRUE(ch);
    constexpr int kLines = 30;
    for (int i = 0; i < kLines; ++i) {
        ASSERT_FALSE(SendChat(ch, "line " + std::to_string(i)));
    }
    std::vector<std::string> delivered;
    const std::string head = " PRIVMSG " + room + " :";
    auto read = [&] {
        while (auto line = raw.readLine(0ms)) {
            const std::size_t at = line->find(head);
            if (at != std::string::npos) {
                delivered.push_back(line->substr(at + head.size()));
            }
        }
    };
    ASSERT_TRUE(WaitUntil([&] {
        read();
        return delivered.size() >= 12;
    }));
    strict.kill();
    ASSERT_TRUE(
        pa.rec()->WaitFor(event::kConnectionState, [](const Event& e) { return e.IntAt(0) == 0; }));
    read();
    std::vector<std::string> named;
    std::vector<std::string> notSent;
    for (const auto& e : pa.rec()->Of(event::kChannelError)) {
        const std::string text = e.TextAt(2).substr(e.TextAt(2).find("\r\n") + 2);
        if (e.IntAt(1) == code::kNotSent) {
            notSent.push_back(text);
        } else {
            EXPECT_EQ(e.IntAt(1), code::kMaybeSent);
            EXPECT_TRUE(notSent.empty()) << "what went out is told before what never went";
        }
        named.push_back(text);
    }
    // Nothing the other user read is said not to have been sent.
    for (const std::string& line : notSent) {
        EXPECT_EQ(std::find(delivered.begin(), delivered.end(), line), delivered.end()) << line;
    }
    ASSERT_FALSE(named.empty());
    ASSERT_LT(delivered.size(), std::size_t(kLines)) << "the server held nothing back";
    // The named ones run to the last line; together with what came they leave none out.
    const int firstNamed = std::stoi(named.front().substr(5));
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(named[i], "line " + std::to_string(firstNamed + int(i)));
    }
    EXPECT_EQ(named.back(), "line " + std::to_string(kLines - 1));
    EXPECT_LE(firstNamed, int(delivered.size()));
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        EXPECT_EQ(delivered[i], "line " + std::to_string(i));
    }
}

}  // namespace
}  // namespace chatpr::test
