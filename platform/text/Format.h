// Texts with "%s" places, filled in the order of the arguments.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace text {

// Puts the arguments in place of each "%s" in turn; a "%s" beyond the last argument
// stays as it is. The arguments are never scanned themselves, so a nickname or topic
// holding "%s" is shown as it is.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace text
