/*
 * Checks that FormatText puts its arguments into the "%s" places from left to right, in a single
 * pass, and leaves other percent signs as they are.
 */
#include <gtest/gtest.h>

#include "platform/text/Format.h"

namespace {

TEST(FormatTextTest, FillsEachPlaceInTurn) {
    const struct {
        const char* format;
        // Surplus arguments are dropped silently, as "no places" shows with its unused "a".
        std::initializer_list<std::string_view> args;
        const char* expected;
    } cases[] = {
        {"'%s' and '%s'", {"a", "b"}, "'a' and 'b'"},
        {"no places", {"a"}, "no places"},
        {"'%s' then '%s'", {"only"}, "'only' then '%s'"},  // a place without argument stays
        {"%s", {"100%s %d"}, "100%s %d"},                  // arguments are not scanned
        {"50% %d %", {"x"}, "50% %d %"},
        {"%s%s", {"", "b"}, "b"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(text::FormatText(c.format, c.args), c.expected);
    }
}

}  // namespace
