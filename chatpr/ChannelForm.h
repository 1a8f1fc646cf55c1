// The control writes every channel as "#" and a room's name, and shows it without its first
// byte. IRC has other channel types besides "#" (ngIRCd's "&local" and "+x": the server's
// CHANTYPES). The component gives the control a channel of another type with one "#" more in
// front, and takes it off what the control gives: a room the user picks is the channel
// entered, shown under its own prefix ("&local"), and the control's "#room" and "##room" are
// what they always were. So that the pair stays a bijection, a "#" channel whose "#"s are
// followed by another type ("#&x") gets its "#" more as well. What is no channel passes.
// CP949 in, CP949 out; the bytes added and removed are ASCII.
#pragma once

#include <string>
#include <string_view>

namespace chatpr {

namespace detail {
// Whether the first byte after any "#"s is a channel type other than "#".
inline bool OtherTypeAfterHashes(std::string_view name, std::string_view types) {
    const std::size_t first = name.find_first_not_of('#');
    return first != name.npos && name[first] != '#' && types.find(name[first]) != types.npos;
}
}  // namespace detail

inline std::string IrcChannelFromControl(std::string_view control, std::string_view types) {
    if (control.starts_with('#') && detail::OtherTypeAfterHashes(control, types)) {
        return std::string(control.substr(1));
    }
    return std::string(control);
}

inline std::string ControlChannelFromIrc(std::string_view irc, std::string_view types) {
    if (detail::OtherTypeAfterHashes(irc, types)) {
        return "#" + std::string(irc);
    }
    return std::string(irc);
}

}  // namespace chatpr
