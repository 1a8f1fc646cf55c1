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

// Told right after the lost connection: rooms that wait to be entered again stay, rooms
// of a connection the user ended close behind the reports.
TEST(SessionSending, TextsTheServerNeverConfirmedAreToldWhenTheConnectionEnds) {
    const struct {
        const char* name;
        Link::Closed why;
        Ids closing;
    } cases[] = {
        {"lost: the rooms stay", Link::Closed::Lost, {}},
        {"ended by the user: the rooms close",
         Link::Closed::Quit,
         {event::kChannelState, event::kChannelState}},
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
        const std::size_t from = comp.rec().events().size();
        comp.Close(c.why, KO("연결이 끊어졌습니다"));

        Ids expected{event::kError,        event::kChannelError, event::kChannelError,
                     event::kChannelError, event::kError,        event::kError};
        expected.insert(expected.end(), c.closing.begin(), c.closing.end());
        expected.push_back(event::kConnectionState);
        const auto& e = comp.rec().events();
        std::size_t at = from;
        if (c.why == Link::Closed::Lost) {
            EXPECT_EQ(e[from].IntAt(0), code::kServerRefused);  // the lost connection, as before
        } else {
            expected.erase(expected.begin());  // the user's own quit is told by nobody
            --at;
        }
        EXPECT_EQ(comp.rec().IdsSince(from), expected);
        struct Told {
            Ref<automation::Dispatch> channel;
            std::int32_t code;
            std::string text;
        };
        const Told told[] = {
            {a, code::kNotSent, KO("첫 줄\r\n둘째 줄")},
            {a, code::kNotSent, KO("빨간 줄")},  // without its colour
            {b, code::kWhisperNotSent, KO("귓속말")},
        };
        for (std::size_t i = 0; i < std::size(told); ++i) {
            SCOPED_TRACE(i);
            const Event& ev = e[at + 1 + i];
            EXPECT_EQ(ev.ObjectAt(0), told[i].channel);
            EXPECT_EQ(ev.IntAt(1), told[i].code);
            EXPECT_EQ(ReportedText(ev.TextAt(2)), told[i].text);
            EXPECT_TRUE(ev.TextAt(2).starts_with(KO("'")) || ev.TextAt(2).starts_with(KO("연결")));
        }
        EXPECT_EQ(NameAt(e[at + 3].TextAt(2), mschatpr::NameStart(code::kWhisperNotSent)), "_kim_");
        // The note whole, naming its recipient as people see them.
        EXPECT_EQ(e[at + 4].IntAt(0), code::kNoteNotSent);
        EXPECT_EQ(ReportedText(e[at + 4].TextAt(1)), KO("쪽지 한 줄\r\n또 한 줄"));
        EXPECT_TRUE(e[at + 4].TextAt(1).starts_with("'lee'")) << e[at + 4].TextAt(1);
        EXPECT_EQ(e[at + 5].IntAt(0), code::kNotSentCount);
        EXPECT_EQ(e[at + 5].TextAt(1),
                  KO("연결이 끊어져 보내지 못한 것: 대화 2줄, 귓속말 1개, 쪽지 1개"));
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
    EXPECT_EQ(ids[0], event::kChannelError);
    EXPECT_EQ(ReportedText(comp.rec().events()[from].TextAt(2)), "waiting");
    EXPECT_EQ(ids[1], event::kError);
    EXPECT_EQ(ids[2], event::kChannelState);
}

}  // namespace
}  // namespace chatpr::test
