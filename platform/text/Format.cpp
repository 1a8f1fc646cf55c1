/*
 * Fills the places in a single left-to-right pass over the format.
 */
#include "platform/text/Format.h"

namespace text {

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' &&
            arg != args.end()) {
            out += *arg++;
            // Skips the "s"; the loop's own increment has yet to move past the "%".
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace text
