/*
 * Checks the CP949 texts that describe errors together with the reader that takes a name out of
 * them by byte position. NameAt plays that reader: it cuts from a fixed offset to the next
 * apostrophe, and the tests compare the result with the name given to DescribeError. Other tests
 * cover the reports of unsent text, the counts of lost lines, names that are empty or hold an
 * apostrophe, and a sweep over many texts for Hangul and valid CP949.
 */
#include "chatpr/ErrorText.h"

#include <gtest/gtest.h>

#include "chatpr/irc/Encoding.h"
#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"
#include "tests/chatpr/component/Harness.h"

namespace chatpr {
namespace {

// What the control's error handlers do: from byte p to the first apostrophe.
std::string NameAt(const std::string& description, std::size_t p) {
    // This also catches npos, which NameStart gives for a code without a name position, so substr
    // is not called with an offset past the end.
    if (description.size() <= p) {
        return std::string();
    }
    std::string rest = description.substr(p);
    // A plain byte search is enough in CP949: trail bytes start at 0x41, so half of a Hangul
    // syllable cannot look like an apostrophe (0x27).
    std::size_t quote = rest.find('\'');
    // A text without the closing apostrophe gives an empty name, which then fails the comparison
    // with the expected one.
    return quote == std::string::npos ? std::string() : rest.substr(0, quote);
}

// position is the zero-based byte offset of the name's first byte, one past the opening
// apostrophe.
struct Case {
    std::uint16_t code;
    std::size_t position;
    std::string name;
};

TEST(ErrorText, EveryNamedCodePutsItsNameWhereTheControlReadsIt) {
    const std::string hangulRoom = test::Ko("#한글_방");
    const std::string hangulNick = test::Ko("_김철수_");
    // Each code runs with an ASCII name and a Hangul one, since offsets and lengths count bytes:
    // "_김철수_" is 5 characters but 8 bytes.
    const std::vector<Case> cases = {
        {code::kChannelFull, 13, "#big_room"},   {code::kChannelFull, 13, hangulRoom},
        {code::kChannelExists, 13, "#taken"},    {code::kChannelExists, 13, hangulRoom},
        {code::kAlreadyInChannel, 12, "_lee_"},  {code::kAlreadyInChannel, 12, hangulNick},
        {code::kNicknameInUse, 14, "_kim_"},     {code::kNicknameInUse, 14, hangulNick},
        {code::kBanned, 34, "#closed"},          {code::kBanned, 34, hangulRoom},
        {code::kNoSuchNickname, 36, "_nobody_"}, {code::kNoSuchNickname, 36, hangulNick},
        {code::kWhisperNotSent, 1, "_kim_"},     {code::kWhisperNotSent, 1, hangulNick},
        {code::kWhisperMaybeSent, 1, "_kim_"},   {code::kWhisperMaybeSent, 1, hangulNick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " name " + c.name);
        // This pins the offset table, and the check after the description is built pins the
        // wording. Lengthening the words before the name passes here and fails there.
        EXPECT_EQ(mschatpr::NameStart(c.code), c.position);
        std::string d = DescribeError(c.code, c.name);
        EXPECT_EQ(NameAt(d, c.position), c.name) << d;
    }
}

// A report of what the connection lost: its words, then after the first CR LF the text, which
// may hold line breaks of its own; the whisper's recipient where the control reads it.
TEST(ErrorText, ReportsOfWhatWasNotSentGiveTheTextAfterTheirFirstLineBreak) {
    // The text holds a CR LF and apostrophes of its own, so the test fails if a report puts any
    // other line break ahead of it or alters it.
    const std::string text = test::Ko("첫 줄\r\n둘째 줄 '인용'");
    const std::string reports[] = {describe::NotSent(text),
                                   describe::WhisperNotSent("_kim_", text),
                                   describe::NoteNotSent("kim", text),
                                   describe::MaybeSent(text),
                                   describe::WhisperMaybeSent("_kim_", text),
                                   describe::NoteMaybeSent("kim", text)};
    for (const std::string& d : reports) {
        SCOPED_TRACE(text::Cp949ToUtf8(d));
        const std::size_t at = d.find("\r\n");
        ASSERT_NE(at, std::string::npos);
        // Skipping 2 bytes passes the CR LF; the rest must equal the text byte for byte, including
        // its second line.
        EXPECT_EQ(d.substr(at + 2), text);
        EXPECT_TRUE(irc::IsValidCp949(d.substr(0, at)));
    }
    // Indexes 1 and 4 are the two whisper reports in the array above, so reordering it breaks
    // these checks. The apostrophes in the text do no harm because the name's closing one comes
    // first.
    EXPECT_EQ(NameAt(reports[1], mschatpr::NameStart(code::kWhisperNotSent)), "_kim_");
    EXPECT_EQ(NameAt(reports[4], mschatpr::NameStart(code::kWhisperMaybeSent)), "_kim_");
    // The count: what never went, what went and may have come, or both.
    EXPECT_EQ(describe::NotSentCount({3, 0, 2}),
              test::Ko("연결이 끊어져 보내지 못한 것: 대화 3줄, 쪽지 2개"));
    // The counts are chat lines, whispers and notes, in that order. A zero drops its part, so {0,
    // 1, 0} speaks of one whisper and nothing else.
    EXPECT_EQ(describe::NotSentCount({0, 1, 0}),
              test::Ko("연결이 끊어져 보내지 못한 것: 귓속말 1개"));
    // The second argument counts what went out without confirmation. With the first one all zero,
    // the sentence about unsent lines is left out as well.
    EXPECT_EQ(
        describe::NotSentCount({}, {2, 0, 1}),
        test::Ko("연결이 끊어지기 전에 보냈으나 전해졌는지 알 수 없는 것: 대화 2줄, 쪽지 1개"));
    EXPECT_EQ(describe::NotSentCount({1, 0, 0}, {2, 1, 0}),
              test::Ko("연결이 끊어져 보내지 못한 것: 대화 1줄 / 보냈으나 전해졌는지 알 수 없는 "
                       "것: 대화 2줄, 귓속말 1개"));
    // Shown in a box, which cuts at 254 bytes: the refusal fits whole.
    EXPECT_LE(describe::TooMuchToSend(128).size(), 254u);
}

TEST(ErrorText, AnApostropheInANameEndsItThereAndNothingElseShifts) {
    // The name goes into the text unescaped, so the reader gets "#it" from "#it's", while the
    // start at byte 13 stays where it was.
    std::string d = DescribeError(code::kChannelFull, "#it's");
    EXPECT_EQ(NameAt(d, 13), "#it");
    std::string empty = DescribeError(code::kNicknameInUse, "");
    EXPECT_EQ(NameAt(empty, 14), "");
    // Byte 13 is the opening apostrophe and byte 14 the closing one, so the reader starting at 14
    // finds the end at once.
    EXPECT_EQ(empty.substr(13, 2), "''");
}

TEST(ErrorText, CodesWithoutANamePositionSayNone) {
    EXPECT_EQ(mschatpr::NameStart(code::kNotConnected), std::string::npos);
    EXPECT_EQ(mschatpr::NameStart(code::kPasswordNeeded), std::string::npos);
    // A refusal is the description, a colon and a space, then the server's own reason.
    EXPECT_EQ(DescribeRefusal(describe::CannotJoin("#a"), "Invite only"),
              describe::CannotJoin("#a") + ": Invite only");
}

// Hangul in CP949: a lead byte from 0xB0 to 0xC8 and a trail byte from 0xA1.
bool HasHangul(const std::string& s) {
    // Writing the bound as i + 1 < size keeps the pair inside the string and avoids the unsigned
    // wrap that size() - 1 would give for an empty one.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        // Plain char may be signed, and 0xB0 would then compare as a negative number, so both
        // bytes are converted first.
        auto lead = static_cast<unsigned char>(s[i]);
        auto trail = static_cast<unsigned char>(s[i + 1]);
        if (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1) {
            return true;
        }
    }
    return false;
}

TEST(ErrorText, EveryDescriptionIsKoreanAndKeepsItsNameWhole) {
    const std::string name = test::Ko("#한글_방");
    // The order matters: the last loop of this test picks entries by index.
    const std::vector<std::string> texts = {
        DescribeError(code::kPasswordNeeded, name),
        DescribeError(code::kChannelFull, name),
        DescribeError(code::kAlreadyInChannel, name),
        DescribeError(code::kChannelExists, name),
        DescribeError(code::kNicknameInUse, name),
        DescribeError(code::kNoSuchNickname, name),
        DescribeError(code::kBanned, name),
        describe::NotConnected(),
        describe::ChannelNotOpen(name),
        describe::CannotSend(irc::LineError::BadNickname),
        describe::CannotSend(irc::LineError::TooLong),
        describe::BadServerAddress(name),
        describe::BadNickname(name),
        describe::BadChannelName(name),
        describe::BadPassword(),
        describe::CannotConnect("irc.example.org", 6667),
        describe::ServerClosed("irc.example.org", 6667),
        describe::ConnectionLost("irc.example.org", 6667),
        describe::ServerRefusedName(name),
        describe::CannotJoin(name),
        describe::RefusedOn(name),
        describe::Refused(),
        describe::ObjectInUse(name),
        describe::AlreadyIn(name),
        describe::UnknownMessageType(7),
        describe::UnknownMemberModes(7),
        describe::UnknownNoteKind(7),
        describe::UnknownEncoding("X"),
        describe::NoChannelProperty("X"),
        describe::NoMemberProperty("X"),
        describe::NoChannelObject(7),
        describe::NoItem("X"),
        describe::BadCall(automation::status::kTypeMismatch),
        describe::BadCall(automation::status::kBadParamCount),
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(text::Cp949ToUtf8(t));
        EXPECT_TRUE(HasHangul(t));
        EXPECT_EQ(text::Utf8ToCp949(text::Cp949ToUtf8(t)), t);  // CP949 through and through
    }
    // The entries are password needed (0), already in channel (2), channel not open (8) and bad
    // server address (11). Inserting a text above any of them means adjusting these numbers.
    for (std::size_t i : {std::size_t(0), std::size_t(2), std::size_t(8), std::size_t(11)}) {
        EXPECT_NE(texts[i].find("'" + name + "'"), std::string::npos) << i;
    }
}

}  // namespace
}  // namespace chatpr
