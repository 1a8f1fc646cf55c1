// Actions ("/me" in other clients) through the session: what a typed "/me" puts on the wire,
// and what an action from the server gives the control.
#include <gtest/gtest.h>

#include "chatpr/EventTable.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/LinkedComponent.h"

namespace chatpr::test {
namespace {

using automation::DispatchDriver;
using LinesOut = std::vector<std::string>;

// Wraps text as a CTCP action. The literal is split after \x01 because a hex escape takes every
// hex digit that follows, and the A and C of ACTION would be read as part of it.
std::string Act(const std::string& text) {
    return "\x01"
           "ACTION " +
           text + "\x01";
}

// Each case sends one chat text through the control's method and compares all lines that went out.
// The command is recognised as exactly "/me " in small letters at the start of a line, or behind
// the room's colour, which then moves inside the action: "/red /me X" goes out as an action saying
// "/red X".
TEST(ActionLines, ARoomLineTypedAsMeGoesAsAnAction) {
    struct Case {
        const char* what;
        std::string text;  // CP949, as the control sends it
        LinesOut lines;    // UTF-8 on the wire
    };
    const Case cases[] = {
        {"an action", KO("/me 웃는다"), {"PRIVMSG #a :" + Act("웃는다")}},
        {"behind the room's colour", KO("/red /me 웃는다"), {"PRIVMSG #a :" + Act("/red 웃는다")}},
        {"a colour of its own", "/me /blue waves", {"PRIVMSG #a :" + Act("/blue waves")}},
        {"with nothing to do", "/me ", {"PRIVMSG #a :" + Act("")}},
        {"each line on its own",
         "hi\r\n/me waves\r\nbye",
         {"PRIVMSG #a :hi", "PRIVMSG #a :" + Act("waves"), "PRIVMSG #a :bye"}},
        // Anything else is a chat line as typed.
        {"no blank after it", "/me", {"PRIVMSG #a :/me"}},
        {"capitals", "/ME waves", {"PRIVMSG #a :/ME waves"}},
        {"another word", "/meet me", {"PRIVMSG #a :/meet me"}},
        {"not at the start", "so /me waves", {"PRIVMSG #a :so /me waves"}},
        {"a client query typed", "\x01VERSION\x01", {"PRIVMSG #a :VERSION"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh component for each case, so TakeSent holds the lines of that case alone once
        // login and entry are done.
        LinkedComponent comp;
        comp.LogIn();
        auto ch = comp.Enter();
        DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                        Variant::Text(c.text), Variant(), Variant());
        EXPECT_EQ(comp.TakeSent(), c.lines);
    }
}

// The same typed text as above, but sent to one person: "/me" stays plain text there, with the
// room named in front of a whisper and nothing in front of a note. The recipient loses its
// underscores on the way, "_x_" to "x".
TEST(ActionLines, WhispersAndNotesAreNeverActions) {
    LinkedComponent comp;
    comp.LogIn();
    auto ch = comp.Enter();
    DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kWhisper,
                                    Variant::Text("/me waves"), Variant::Text("_x_"), Variant());
    comp.driver().InvokeMethod(dispid::kSendPrivateMessage, mschatpr::message::kChat,
                               Variant::Text("/me waves"), Variant::Text("_x_"), Variant());
    EXPECT_EQ(comp.TakeSent(), (LinesOut{"PRIVMSG x :[#a] /me waves", "PRIVMSG x :/me waves"}));
}

// Every piece of a long action is an action of its own, within the line limit, and the
// pieces give the text back.
TEST(ActionLines, ALongActionGoesAsActionsInPieces) {
    LinkedComponent comp;
    comp.LogIn();
    // The length of the sender's prefix that the server will put in front of each line. It is set
    // before sending, since the pieces have to be cut short enough to leave room for it.
    comp.link().prefixLength = 11;
    auto ch = comp.Enter();
    std::string said;
    // Each round adds three Hangul letters of 3 bytes and a blank, 10 bytes in UTF-8, so the text
    // is 2000 bytes. Of 512 bytes, 11 go to the prefix, 2 to the line end and 26 to the wrapping,
    // which leaves 473 for text: five lines or more.
    for (int i = 0; i < 200; ++i) {
        said += "웃는다 ";
    }
    DispatchDriver(ch).InvokeMethod(dispid::kSendMessage, mschatpr::message::kChat,
                                    Variant::Text(text::Utf8ToCp949("/me /red " + said)), Variant(),
                                    Variant());
    const LinesOut sent = comp.TakeSent();
    ASSERT_GE(sent.size(), 3u);
    std::string joined;
    // What each piece must begin with: the colour is repeated in every one, as each is shown as a
    // line of its own.
    const std::string head =
        "PRIVMSG #a :\x01"
        "ACTION /red ";
    for (const std::string& line : sent) {
        // 11 is the prefix length set above and 2 the CR LF, neither of which is in the recorded
        // line.
        EXPECT_LE(line.size() + 11 + 2, 512u);
        // An assertion and not an expectation, because the cut below counts on the head being
        // there.
        ASSERT_EQ(line.rfind(head, 0), 0u) << line.substr(0, 40);
        ASSERT_EQ(line.back(), '\x01');
        // Takes off the head and the closing \x01, so that only the text is joined. Blanks at a
        // cut must survive as well, or the comparison at the end fails.
        joined += line.substr(head.size(), line.size() - head.size() - 1);
    }
    EXPECT_EQ(joined, said);
}

// Feeds one server line per case and expects exactly one event. In a room an action has a kind of
// its own; told to us alone or as a whisper it keeps the usual kind, and the text becomes "* x
// waves" instead.
TEST(ActionLines, AnActionReadsAsAnActionLineNeverAsItsCodes) {
    struct Case {
        const char* what;
        std::string line;  // from the server, UTF-8
        automation::DispId id;
        std::string sender;  // CP949, as the control gets it
        std::int32_t kind;
        std::string text;  // CP949
    };
    const Case cases[] = {
        {"in the room", ":x!u@h PRIVMSG #a :" + Act("waves"), event::kMessage, "_x_",
         mschatpr::message::kAction, "waves"},
        {"in Hangul", ":김철수!u@h PRIVMSG #a :" + Act("웃는다"), event::kMessage, KO("_김철수_"),
         mschatpr::message::kAction, KO("웃는다")},
        {"left open",
         ":x!u@h PRIVMSG #a :\x01"
         "ACTION waves",
         event::kMessage, "_x_", mschatpr::message::kAction, "waves"},
        {"coloured by another Confab", ":x!u@h PRIVMSG #a :" + Act("/red waves"), event::kMessage,
         "_x_", mschatpr::message::kAction, "/red waves"},
        {"with formatting codes", ":x!u@h PRIVMSG #a :" + Act("\x02waves\x02"), event::kMessage,
         "_x_", mschatpr::message::kAction, "waves"},
        {"a chat line", ":x!u@h PRIVMSG #a :waves", event::kMessage, "_x_",
         mschatpr::message::kChat, "waves"},
        {"to us alone", ":x!u@h PRIVMSG me :" + Act("waves"), event::kPrivateMessage, "_x_",
         mschatpr::message::kChat, "* x waves"},
        {"whispered in a room", "@+draft/channel-context=#a :x!u@h PRIVMSG me :" + Act("waves"),
         event::kMessage, "_x_", mschatpr::message::kWhisper, "* x waves"},
        // An action is told whole at once: no part of a note, however it is marked.
        {"tagged as a note's part", "@+confab/note=7x1/1/2 :x!u@h PRIVMSG me :" + Act("waves"),
         event::kPrivateMessage, "_x_", mschatpr::message::kChat, "* x waves"},
        {"marked as a note's part", ":x!u@h PRIVMSG me :" + Act("[1/2] waves"),
         event::kPrivateMessage, "_x_", mschatpr::message::kChat, "* x [1/2] waves"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LinkedComponent comp;
        comp.LogIn();
        // Both senders of the table are put in the room first, so their lines come from known
        // members.
        comp.Enter("#a", "@x 김철수");
        // Drops the events of login and entry, so the count below is that of the fed line.
        comp.rec().Clear();
        comp.Feed(c.line);
        auto got = comp.rec().Of(c.id);
        ASSERT_EQ(got.size(), 1u);
        // A room message has the channel object as its first argument, which moves sender, kind
        // and text one place on; a private message begins with the sender.
        const std::size_t first = c.id == event::kMessage ? 1 : 0;
        EXPECT_EQ(got[0].TextAt(first), c.sender);
        EXPECT_EQ(got[0].IntAt(first + 1), c.kind);
        EXPECT_EQ(got[0].TextAt(first + 2), c.text);
    }
}

}  // namespace
}  // namespace chatpr::test
