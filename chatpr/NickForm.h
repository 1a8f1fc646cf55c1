// The control writes every nickname with one "_" before and one after ("_kim_" for kim) and
// drops those bytes again when it shows one. IRC users know each other by the plain name, so
// the component unwraps what the control gives and wraps what it reports. The pair is a
// bijection: an IRC user really called "_x_" is reported as "__x__" and reached by it.
// CP949 in, CP949 out; the bytes added and removed are ASCII.
#pragma once

#include <string>
#include <string_view>

namespace chatpr {

// "_N_" gives N; anything else is taken as an IRC nickname already.
inline std::string IrcNickFromWire(std::string_view wire) {
    if (wire.size() >= 2 && wire.front() == '_' && wire.back() == '_') {
        return std::string(wire.substr(1, wire.size() - 2));
    }
    return std::string(wire);
}

// N gives "_N_", whatever N holds.
inline std::string WireNickFromIrc(std::string_view irc) {
    std::string out;
    out.reserve(irc.size() + 2);
    out += '_';
    out += irc;
    out += '_';
    return out;
}

}  // namespace chatpr
