// The user's texts through a scripted link: what waits for the server is bounded, and what
// the server never confirmed is told when the connection ends, before the rooms close.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "chatpr/ErrorText.h"
#include "chatpr/EventTable.h"
#include "chatpr/client/Session.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/ComponentFixture.h"
#include "tests/chatpr/component/LinkedComponent.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;
using automation::DispId;
using Ids = std::vector<DispId>;

// A text of the user's: a chat line (63 type 0), a whisper (63 type 32) or a note (108).
using Send = std::function<void(LinkedComponent&, DispatchDriver&, const std::string&)>;

void Chat(LinkedComponent&, DispatchDriver& ch, const std::string& text) {
    ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat, Variant::Text(text), Variant(),
                    Variant());
}
void Whisper(LinkedComponent&, DispatchDriver& ch, const std::string& text) {
    ch.InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper, Variant::Text(text),
                    Variant::Text("_kim_"), Variant());
}
void Note(LinkedComponent& comp, DispatchDriver&, const std::string& text) {
    comp.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                               Variant::Text(text), Variant::Text("_lee_"), Variant());
}

std::optional<automation::DispatchError> Refusal(const std::function<void()>& call) {
    try {
        call();
    } catch (const automation::DispatchError& e) {
        return e;
    }
    return std::nullopt;
}

// What a report names: the text after its first CR LF.
std::string ReportedText(const std::string& description) {
    const std::size_t at = description.find("\r\n");
    return at == std::string::npos ? "<no text>" : description.substr(at + 2);
}

TEST(SessionSending, ATextThatWouldPassTheWaitingLimitIsRefusedWholeAndNothingGoes) {
    const struct {
        const char* what;
        Send send;
    } cases[] = {{"chat", Chat}, {"whisper", Whisper}, {"note", Note}};
    const std::string most(100 * 1024, 'a');
    const std::string more(40 * 1024, 'b');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        DispatchDriver ch(comp.Enter());
        comp.link().holding = true;
        c.send(comp, ch, most);
        ASSERT_FALSE(comp.TakeSent().empty());
        auto refused = Refusal([&] { c.send(comp, ch, more); });
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->wCode(), code::kTooMuchToSend);
        EXPECT_EQ(refused->description(), describe::TooMuchToSend(128));
        EXPECT_TRUE(comp.TakeSent().empty()) << "none of it went";
        // Once what waited has gone, the same text is taken.
        comp.link().heldBytes = 0;
        c.send(comp, ch, more);
        EXPECT_FALSE(comp.TakeSent().empty());
    }
    // More than the limit by itself is refused even with nothing waiting.
    LinkedComponent comp;
    comp.LogIn();
    DispatchDriver ch(comp.Enter());
    auto refused = Refusal([&] { Chat(comp, ch, std::string(1200 * 1024, 'x')); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->wCode(), code::kTooMuchToSend);
    EXPECT_TRUE(comp.TakeSent().empty());
    EXPECT_EQ(comp.control().session().state(), client::Session::State::LoggedIn);
}

// Told right after the lost connection: in rooms that wait to be entered again, which show
// them; for rooms that close with the connection (ended by the user, or being left), whose
// history goes with them, in boxes that name the room.
TEST(SessionSending, TextsTheServerNeverConfirmedAreToldWhenTheConnectionEnds) {
    const struct {
        const char* name;
        Link::Closed why;
        bool leaveA;          // #a is being left when the connection ends
        bool boxA, boxB;      // the texts of #a, #b come in boxes
        std::size_t closing;  // rooms closed behind the reports
    } cases[] = {
        {"lost: the rooms stay", Link::Closed::Lost, false, false, false, 0},
        {"ended by the user: the rooms close", Link::Closed::Quit, false, true, true, 2},
        {"lost while one is being left: it closes", Link::Closed::Lost, true, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedComponent comp;
        comp.LogIn();
        auto a = comp.Enter("#a");
        auto b = comp.Enter("#b");
        DispatchDriver chA(a);
        DispatchDriver chB(b);
        Chat(comp, chA, "confirmed before");
        comp.link().holding = true;
        Chat(comp, chA, KO("첫 줄\r\n둘째 줄"));
        Chat(comp, chA, "/red " + KO("빨간 줄"));
        Whisper(comp, chB, KO("귓속말"));
        Note(comp, chA, KO("쪽지 한 줄\r\n또 한 줄"));
        if (c.leaveA) {
            chA.InvokeMethod(dispid::kLeaveChannel);
        }
        const std::size_t from = comp.rec().events().size();
        comp.Close(c.why, KO("연결이 끊어졌습니다"));

        const auto& e = comp.rec().events();
        std::size_t at = from;
        Ids expected;
        if (c.why == Link::Closed::Lost) {
            EXPECT_EQ(e[from].IntAt(0), code::kServerRefused);  // the lost connection, as before
            expected.push_back(event::kError);
            ++at;
        }
        const auto reportOf = [](bool box) { return box ? event::kError : event::kChannelError; };
        expected.insert(expected.end(), {reportOf(c.boxA), reportOf(c.boxA), reportOf(c.boxB),
                                         event::kError, event::kError});
        expected.insert(expected.end(), c.closing, event::kChannelState);
        expected.push_back(event::kConnectionState);
        EXPECT_EQ(comp.rec().IdsSince(from), expected);
        struct Told {
            Ref<automation::Dispatch> channel;
            bool box;
            std::int32_t code;
            std::string text;
            std::string lead;  // what a box begins with
        };
        const Told told[] = {
            {a, c.boxA, code::kNotSent, KO("첫 줄\r\n둘째 줄"),
             KO("대화방 '#a'에 보낼 대화를 연결이 끊어져 보내지 못했습니다:")},
            {a, c.boxA, code::kNotSent, KO("빨간 줄"),  // without its colour
             KO("대화방 '#a'에 보낼 대화를")},
            {b, c.boxB, code::kWhisperNotSent, KO("귓속말"),
             KO("대화방 '#b'에서 'kim'님께 보낼 귓속말을 연결이 끊어져 보내지 못했습니다:")},
        };
        for (std::size_t i = 0; i < std::size(told); ++i) {
            SCOPED_TRACE(i);
            const Event& ev = e[at + i];
            if (told[i].box) {
                EXPECT_EQ(ev.IntAt(0), told[i].code);
                EXPECT_EQ(ReportedText(ev.TextAt(1)), told[i].text);
                EXPECT_TRUE(ev.TextAt(1).starts_with(told[i].lead)) << ev.TextAt(1);
                continue;
            }
            EXPECT_EQ(ev.ObjectAt(0), told[i].channel);
            EXPECT_EQ(ev.IntAt(1), told[i].code);
            EXPECT_EQ(ReportedText(ev.TextAt(2)), told[i].text);
            EXPECT_TRUE(ev.TextAt(2).starts_with(KO("'")) || ev.TextAt(2).starts_with(KO("연결")));
        }
        if (!c.boxB) {
            EXPECT_EQ(NameAt(e[at + 2].TextAt(2), mschatpr::NameStart(code::kWhisperNotSent)),
                      "_kim_");
        }
        // The note whole, naming its recipient as people see them.
        EXPECT_EQ(e[at + 3].IntAt(0), code::kNoteNotSent);
        EXPECT_EQ(ReportedText(e[at + 3].TextAt(1)), KO("쪽지 한 줄\r\n또 한 줄"));
        EXPECT_TRUE(e[at + 3].TextAt(1).starts_with("'lee'")) << e[at + 3].TextAt(1);
        EXPECT_EQ(e[at + 4].IntAt(0), code::kNotSentCount);
        EXPECT_EQ(e[at + 4].TextAt(1),
                  KO("연결이 끊어져 보내지 못한 것: 대화 2줄, 귓속말 1개, 쪽지 1개"));
        for (std::size_t i = 0; i < c.closing; ++i) {
            EXPECT_EQ(e[at + 5 + i].IntAt(1), 0);
        }
        if (c.leaveA) {
            EXPECT_EQ(e[at + 5].ObjectAt(0), a);
        }
    }
}

// Lines the socket took before the connection ended may have reached the server, and the
// peers: they are told as not known to have arrived, and only the lines that never went
// as not sent, so that nobody sends again what was read, nor takes as read what never went.
TEST(SessionSending, WhatWentOutUnconfirmedIsToldApartFromWhatNeverWent) {
    struct Told {
        bool channel;  // 113 on the room, else 111
        std::int32_t code;
        std::string text;
    };
    struct Case {
        std::size_t written;  // of the six lines held: chat 1, chat 2 and 3, whisper 4, note 5, 6
        std::vector<Told> told;
        std::string count;
    };
    const std::string note = KO("쪽지\r\n둘째");
    const Case cases[] = {
        {2,
         {{true, code::kMaybeSent, "one"},
          {true, code::kMaybeSent, "two"},
          {true, code::kNotSent, "three"},
          {true, code::kWhisperNotSent, KO("쉿")},
          {false, code::kNoteNotSent, note}},
         KO("연결이 끊어져 보내지 못한 것: 대화 1줄, 귓속말 1개, 쪽지 1개 / 보냈으나 전해졌는지 "
            "알 수 없는 것: 대화 2줄")},
        {5,
         {{true, code::kMaybeSent, "one"},
          {true, code::kMaybeSent, "two\r\nthree"},
          {true, code::kWhisperMaybeSent, KO("쉿")},
          {false, code::kNoteNotSent, note}},
         KO("연결이 끊어져 보내지 못한 것: 쪽지 1개 / 보냈으나 전해졌는지 알 수 없는 것: 대화 "
            "2줄, 귓속말 1개")},
        {6,
         {{true, code::kMaybeSent, "one"},
          {true, code::kMaybeSent, "two\r\nthree"},
          {true, code::kWhisperMaybeSent, KO("쉿")},
          {false, code::kNoteMaybeSent, note}},
         KO("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없는 것: 대화 2줄, 귓속말 1개, 쪽지 "
            "1개")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        LinkedComponent comp;
        comp.LogIn();
        DispatchDriver ch(comp.Enter());
        comp.link().holding = true;
        Chat(comp, ch, "one");
        Chat(comp, ch, "two\r\nthree");
        Whisper(comp, ch, KO("쉿"));
        Note(comp, ch, note);
        ASSERT_EQ(comp.link().held.size(), 6u);
        comp.link().written = c.written;
        const std::size_t from = comp.rec().events().size();
        comp.Close(Link::Closed::Lost);
        const auto& e = comp.rec().events();
        ASSERT_EQ(e.size(), from + 1 + c.told.size() + 2);  // the loss, ..., the count, state 0
        for (std::size_t i = 0; i < c.told.size(); ++i) {
            SCOPED_TRACE(i);
            const Event& ev = e[from + 1 + i];
            const Told& t = c.told[i];
            EXPECT_EQ(ev.id, t.channel ? event::kChannelError : event::kError);
            EXPECT_EQ(ev.IntAt(t.channel ? 1 : 0), t.code);
            EXPECT_EQ(ReportedText(ev.TextAt(t.channel ? 2 : 1)), t.text);
        }
        const Event& count = e[from + 1 + c.told.size()];
        EXPECT_EQ(count.IntAt(0), code::kNotSentCount);
        EXPECT_EQ(count.TextAt(1), c.count);
    }
}

TEST(SessionSending, OnlyWhatTheServerDidNotConfirmOfATextIsTold) {
    // One line cut in two pieces, then a second line: numbered 1, 2 and 3.
    const std::string first = std::string(300, 'a') + " " + std::string(400, 'b');
    const std::string text = first + "\r\nsecond";
    for (std::uint64_t unconfirmed = 1; unconfirmed <= 3; ++unconfirmed) {
        SCOPED_TRACE(unconfirmed);
        LinkedComponent comp;
        comp.LogIn();
        comp.link().prefixLength = 11;
        DispatchDriver ch(comp.Enter());
        Chat(comp, ch, text);
        const auto sent = comp.TakeSent();
        ASSERT_EQ(sent.size(), 3u);
        const std::string secondPiece = sent[1].substr(std::string("PRIVMSG #a :").size());
        const std::string told[] = {text, secondPiece + "\r\nsecond", "second"};
        comp.link().firstHeld = unconfirmed;
        comp.Close(Link::Closed::Lost);
        auto reports = comp.rec().Of(event::kChannelError);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(ReportedText(reports[0].TextAt(2)), told[unconfirmed - 1]);
    }
    // All of it confirmed: nothing to tell, not even how many.
    LinkedComponent comp;
    comp.LogIn();
    DispatchDriver ch(comp.Enter());
    Chat(comp, ch, text);
    comp.Close(Link::Closed::Lost);
    EXPECT_EQ(comp.rec().Count(event::kChannelError), 0u);
    EXPECT_EQ(comp.rec().Count(event::kError), 1u);  // the lost connection only
}

// The user's own logout, or a login elsewhere, drops what still waits: told as well.
TEST(SessionSending, ALoginElsewhereTellsWhatItDropped) {
    LinkedComponent comp;
    comp.LogIn();
    DispatchDriver ch(comp.Enter());
    comp.link().holding = true;
    Chat(comp, ch, "waiting");
    const std::size_t from = comp.rec().events().size();
    comp.AskLogin("127.0.0.1:6668", "_me_");
    comp.Drain();
    const auto ids = comp.rec().IdsSince(from);
    ASSERT_GE(ids.size(), 3u);
    EXPECT_EQ(ids[0], event::kError);  // the room closes: in a box
    EXPECT_EQ(ReportedText(comp.rec().events()[from].TextAt(1)), "waiting");
    EXPECT_EQ(ids[1], event::kError);
    EXPECT_EQ(ids[2], event::kChannelState);
}

}  // namespace
}  // namespace chatpr::test
