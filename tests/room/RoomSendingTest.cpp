// A typed line: "/help" and "/color" act locally, everything else goes out with the
// room's default colour and comes back into the history under the local user's name.
#include <gtest/gtest.h>

#include "tests/room/RoomFixture.h"

namespace {

namespace dispid = mschatpr::dispid;

using fake::Kind;
using roomtest::Box;
using ui::COLORREF;

constexpr COLORREF kBlack = ui::RGB(0, 0, 0);
constexpr COLORREF kBlue = ui::RGB(0, 0, 255);
constexpr COLORREF kRed = ui::RGB(255, 0, 0);
constexpr COLORREF kYellow = ui::RGB(255, 255, 0);

// A stretch of one colour in the history in UTF-8, for readable failures.
struct Stretch {
    std::string text;
    COLORREF colour;
    friend bool operator==(const Stretch&, const Stretch&) = default;
    // The colour prints in hex with red in the low byte, so kRed appears as ff and kBlue as
    // ff0000.
    friend void PrintTo(const Stretch& r, std::ostream* os) {
        *os << "{\"" << r.text << "\", " << std::hex << r.colour << "}";
    }
};

// The history keeps its text in CP949; converting each run to UTF-8 here lets the tables compare
// it with plain source literals. Order and colour of the runs stay as they are, so a comparison
// checks both the wording and where a colour begins and ends.
std::vector<Stretch> Runs(const CHistoryEdit& history) {
    std::vector<Stretch> out;
    for (const ui::CTextRun& r : history.GetRuns()) {
        out.push_back({text::Cp949ToUtf8(r.text), r.colour});
    }
    return out;
}

class RoomSendingTest : public roomtest::RoomTest {};

TEST_F(RoomSendingTest, TypedTextGoesOutWithTheDefaultColour) {
    // The help block as the history view shows it.
    CHistoryEdit help;
    // The expected help comes from a second history control filled by ShowHelp itself, so
    // rewording the help does not break the table. The check that it is not empty matters:
    // otherwise a "/help" that showed nothing would still match.
    ASSERT_TRUE(help.Create(ui::WS_CHILD, ui::CRect(), &room(), -1));
    help.ShowHelp();
    const std::vector<Stretch> kHelp = Runs(help);
    ASSERT_FALSE(kHelp.empty());

    struct Case {
        const char* colourBefore;
        const char* typed;  // UTF-8
        // An empty string differs from nullptr here: an empty typed line does go out, as ""
        // without a default colour and as "/red " with one.
        const char* sent;   // nullptr: nothing is sent
        std::vector<Stretch> shown;
        const char* colourAfter;
    };
    const std::vector<Stretch> kNothing;
    // Commands match by prefix and by case: "/helpme" still shows the help, while "/HELP" is sent
    // as ordinary text. Black is stored as an empty prefix, and an unknown or absent colour name
    // leaves the default alone. A default colour goes in front with one blank, so "/red" and
    // "hello" become "/red hello", but the echo shows only "hello", in red.
    const std::vector<Case> cases = {
        {"", "안녕하세요", "안녕하세요", {{"나\t:  안녕하세요\n", kBlack}}, ""},
        {"", "/help", nullptr, kHelp, ""},
        {"", "/helpme", nullptr, kHelp, ""},
        {"/red", "/help", nullptr, kHelp, "/red"},
        {"", "/HELP", "/HELP", {{"나\t:  /HELP\n", kBlack}}, ""},
        {"", "/color red", nullptr, kNothing, "/red"},
        {"/red", "hello", "/red hello", {{"나\t:  hello\n", kRed}}, "/red"},
        {"/red", "/color black", nullptr, kNothing, ""},
        {"", "/color yellow", nullptr, kNothing, "/yellow"},
        {"/yellow", "노랑", "/yellow 노랑", {{"나\t:  노랑\n", kYellow}}, "/yellow"},
        {"/red", "/color Red", nullptr, kNothing, "/red"},
        {"/red", "/color  red", nullptr, kNothing, "/red"},
        {"/blue", "/color red now", nullptr, kNothing, "/blue"},
        {"/blue", "/colorful", nullptr, kNothing, "/blue"},
        {"", "/color-red", nullptr, kNothing, "/red"},
        {"/blue", "/color", nullptr, kNothing, "/blue"},
        {"/blue", "/color ", nullptr, kNothing, "/blue"},
        {"/blue", "/color magentaaaaaaaa", nullptr, kNothing, "/blue"},
        {"", "/colour red", "/colour red", {{"나\t:  /colour red\n", kBlack}}, ""},
        {"", "", "", {{"나\t:  \n", kBlack}}, ""},
        {"/red", "", "/red ", {{"나\t:  \n", kRed}}, "/red"},
        // A prefix of the user's own goes out behind the default; the first one counts.
        {"/red", "/blue hi", "/red /blue hi", {{"나\t:  /blue hi\n", kRed}}, "/red"},
        {"", "/blue hi", "/blue hi", {{"나\t:  hi\n", kBlue}}, ""},
        // "/me" goes as typed, and the component makes an action of it; the room shows it
        // as the others do, in the colour in front of it.
        {"", "/me 웃는다", "/me 웃는다", {{"* 나 웃는다\n", kBlack}}, ""},
        {"/red", "/me 웃는다", "/red /me 웃는다", {{"* 나 웃는다\n", kRed}}, "/red"},
        {"", "/me /blue 웃는다", "/me /blue 웃는다", {{"* 나 웃는다\n", kBlue}}, ""},
        {"/red", "/me /blue hi", "/red /me /blue hi", {{"* 나 /blue hi\n", kRed}}, "/red"},
        {"", "/me ", "/me ", {{"* 나 \n", kBlack}}, ""},
        {"", "/me", "/me", {{"나\t:  /me\n", kBlack}}, ""},
        {"", "/ME waves", "/ME waves", {{"나\t:  /ME waves\n", kBlack}}, ""},
        {"", "/meet me", "/meet me", {{"나\t:  /meet me\n", kBlack}}, ""},
        {"", "so /me waves", "so /me waves", {{"나\t:  so /me waves\n", kBlack}}, ""},
    };
    // The room is entered once for all rows, so each row must first clear the history, set its own
    // starting colour and drop the recorded calls. Without that, one row's echo or "/color" would
    // leak into the next.
    Enter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colourBefore) + " | " + c.typed);
        room().m_edtHistory.SetWindowText("");
        room().m_strColor = c.colourBefore;
        Forget();

        room().SendMessage(text::Utf8ToCp949(c.typed));

        // The list stays empty for a local command, so the comparison below also proves that no
        // call was made at all.
        std::vector<std::string> expectedCalls;
        if (c.sent != nullptr) {
            expectedCalls.push_back("channel 1 method 63(I4(0), BStr(\"" + std::string(c.sent) +
                                    "\"), Empty, Empty)");
        }
        EXPECT_EQ(ChannelCalls(), expectedCalls);
        EXPECT_EQ(Runs(room().m_edtHistory), c.shown);
        EXPECT_EQ(room().m_strColor, c.colourAfter);
        EXPECT_TRUE(Boxes().empty());
    }
}

// The line is echoed only after the call succeeds. The failing call is still recorded, its
// description goes into a box, and the history must equal the snapshot taken before. "/color blue"
// makes no call, so the scripted failure cannot touch it.
TEST_F(RoomSendingTest, ARefusedLineIsNotEchoed) {
    Enter();
    room().m_strColor = "/red";
    room().m_edtHistory.AddMessage("kim", "hi");
    const std::string before = room().m_edtHistory.GetText();
    fake.FailCall(Kind::Channel, dispid::kSendMessage, KO("전송할 수 없습니다"));

    room().SendMessage("hello");
    room().SendMessage("/color blue");  // commands still work

    EXPECT_EQ(ChannelCalls(),
              (std::vector<std::string>{
                  "channel 1 method 63(I4(0), BStr(\"/red hello\"), Empty, Empty)"}));
    EXPECT_EQ(Boxes(), (std::vector<Box>{{KO("전송할 수 없습니다"), "CRoom::SendMessage"}}));
    EXPECT_EQ(room().m_edtHistory.GetText(), before);
    EXPECT_EQ(room().m_strColor, "/blue");
}

// ResetRoom clears what belongs to one channel but not m_strColor, so the second channel gets
// "/cyan hi" without another "/color".
TEST_F(RoomSendingTest, TheDefaultColourOutlivesTheRoom) {
    Enter();
    room().SendMessage("/color cyan");
    room().ResetRoom();
    Enter("#next");
    room().SendMessage("hi");
    EXPECT_EQ(
        ChannelCalls(),
        (std::vector<std::string>{"channel 1 method 63(I4(0), BStr(\"/cyan hi\"), Empty, Empty)"}));
}

// No channel has been entered, so there is no object to call: the attempt ends in one box, with no
// call and no echo. The size is asserted first because Boxes()[0] must exist to be read.
TEST_F(RoomSendingTest, AFreeSlotSendsNothing) {
    room().SendMessage("hello");
    EXPECT_TRUE(fake.calls().empty()) << fake.Transcript();
    EXPECT_EQ(room().m_edtHistory.GetText(), "");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].second, "CRoom::SendMessage");
}

}  // namespace
