#include "chatpr/NickForm.h"

#include <gtest/gtest.h>

#include "tests/chatpr/component/Harness.h"

namespace chatpr {
namespace {

struct Case {
    std::string wire;  // as the control passes it
    std::string irc;   // the IRC nickname it stands for
};

TEST(NickForm, TheControlsFormUnwrapsToTheIrcNickname) {
    const std::vector<Case> cases = {
        {"_kim_", "kim"},
        {"__x__", "_x_"},  // an IRC user really called "_x_"
        {"_a_b_", "a_b"},
        {"_k_", "k"},
        {"__", ""},
        {test::Ko("_김철수_"), test::Ko("김철수")},
        // Not in the control's form: taken as an IRC nickname already.
        {"bob", "bob"},
        {"_bob", "_bob"},
        {"bob_", "bob_"},
        {"_", "_"},
        {"", ""},
        {"TestMan", "TestMan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(IrcNickFromWire(c.wire), c.irc);
    }
}

TEST(NickForm, EveryIrcNicknameIsReportedWrappedAndComesBackAsItWas) {
    for (std::string irc : {"kim", "_x_", "_", "a_b", "", "[away]", "\xb1\xe8"}) {
        SCOPED_TRACE(irc);
        std::string wire = WireNickFromIrc(irc);
        EXPECT_EQ(wire, "_" + irc + "_");
        EXPECT_EQ(IrcNickFromWire(wire), irc);
        // What the control shows (the outer bytes dropped) is the IRC nickname itself.
        EXPECT_EQ(wire.substr(1, wire.size() - 2), irc);
    }
}

}  // namespace
}  // namespace chatpr
