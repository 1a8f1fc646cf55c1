/*
 * Checks that control bytes in a text are replaced by visible caret pairs, with a tab becoming a
 * space.
 */
#include "platform/text/Controls.h"

#include <gtest/gtest.h>

#include "platform/text/Cp949.h"

namespace text {
namespace {

TEST(ControlsTest, ControlCharactersAreShownInCaretForm) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The caret letter is the byte with bit 0x40 flipped: 0x1b gives "[", 0x7f gives "?".
    const Case cases[] = {
        {"plain", "plain"},
        {"a\x1b[2Jb", "a^[[2Jb"},
        {"ring\x07", "ring^G"},
        {"del\x7f", "del^?"},
        {"a\tb", "a b"},
        {std::string("nul\0x", 5), "nul^@x"},
        {"\x01"
         "ACTION\x01",
         "^AACTION^A"},
        {KO("한\x1b글"), KO("한^[글")},  // Hangul bytes stay as they are around it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShowControls(c.in), c.out) << c.in;
        // HasControls has to be true exactly when ShowControls would change the text.
        EXPECT_EQ(HasControls(c.in), c.in != c.out) << c.in;
    }
}

}  // namespace
}  // namespace text
