// Control characters made visible, so a received text can neither drive a terminal nor hide
// inside a line.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Every C0 byte and DEL in caret form, as IRC clients show them ("^[" for ESC, "^G" for BEL,
// "^?" for DEL); a TAB becomes one space. Works on CP949 bytes as they are: no trail byte of
// a two-byte character is below 0x41.
std::string ShowControls(std::string_view cp949);

// Whether ShowControls would change the text.
bool HasControls(std::string_view cp949);

}  // namespace text
