#include "chatpr/ErrorText.h"

#include <gtest/gtest.h>

#include "tests/chatpr/component/Harness.h"

namespace chatpr {
namespace {

// What the control's error handlers do: from byte p to the first apostrophe.
std::string NameAt(const std::string& description, std::size_t p) {
    if (description.size() <= p) {
        return std::string();
    }
    std::string rest = description.substr(p);
    std::size_t quote = rest.find('\'');
    return quote == std::string::npos ? std::string() : rest.substr(0, quote);
}

struct Case {
    std::uint16_t code;
    std::size_t position;
    std::string name;
};

TEST(ErrorText, EveryNamedCodePutsItsNameWhereTheControlReadsIt) {
    const std::string hangulRoom = test::Ko("#한글_방");
    const std::string hangulNick = test::Ko("_김철수_");
    const std::vector<Case> cases = {
        {code::kChannelFull, 13, "#big_room"},   {code::kChannelFull, 13, hangulRoom},
        {code::kChannelExists, 13, "#taken"},    {code::kChannelExists, 13, hangulRoom},
        {code::kAlreadyInChannel, 12, "_lee_"},  {code::kAlreadyInChannel, 12, hangulNick},
        {code::kNicknameInUse, 14, "_kim_"},     {code::kNicknameInUse, 14, hangulNick},
        {code::kBanned, 34, "#closed"},          {code::kBanned, 34, hangulRoom},
        {code::kNoSuchNickname, 36, "_nobody_"}, {code::kNoSuchNickname, 36, hangulNick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code) + " name " + c.name);
        EXPECT_EQ(NamePosition(c.code), c.position);
        std::string d = DescribeError(c.code, c.name);
        EXPECT_EQ(NameAt(d, c.position), c.name) << d;
    }
}

TEST(ErrorText, AnApostropheInANameEndsItThereAndNothingElseShifts) {
    std::string d = DescribeError(code::kChannelFull, "#it's");
    EXPECT_EQ(NameAt(d, 13), "#it");
    EXPECT_EQ(DescribeError(code::kNicknameInUse, "").substr(0, 15), "The nickname ''");
}

TEST(ErrorText, CodesWithoutANamePositionSayNone) {
    EXPECT_EQ(NamePosition(code::kNotConnected), std::string::npos);
    EXPECT_EQ(NamePosition(code::kBadKey), std::string::npos);
    EXPECT_EQ(DescribeRefusal("Cannot join '#a'", "Invite only"), "Cannot join '#a': Invite only");
}

}  // namespace
}  // namespace chatpr
