// The lines of a text the user typed, and a text that must go out as one line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace chatpr::irc {

// text  = line *( eol line )
// eol   = CR LF / LF / CR
// Every line, empty ones too; a text ending in eol ends with an empty line. The pieces point
// into text.
std::vector<std::string_view> SplitLines(std::string_view text);

// The lines of text joined by single blanks: "a\r\nb" is "a b".
std::string JoinLines(std::string_view text);

}  // namespace chatpr::irc
