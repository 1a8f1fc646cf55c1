#include "protocol/WireNames.h"

#include "platform/text/Cp949.h"

namespace {

// Byte length of the character that starts at i. A trail byte of CP949 can look like
// ASCII, so characters are only found by walking from the start.
std::size_t CharLength(std::string_view s, std::size_t i) {
    return (text::IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

std::string Replaced(std::string_view s, char from, char to) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = CharLength(s, i);
        if (len == 1 && s[i] == from) {
            out += to;
        } else {
            out.append(s.substr(i, len));
        }
        i += len;
    }
    return out;
}

}  // namespace

std::string ToChannelName(std::string_view roomName) {
    // Appended rather than "#" + Replaced(...): GCC 12 at -O3 reads that form's insert at
    // the front as a memcpy that may overlap (-Wrestrict, a false positive).
    std::string out = "#";
    out += Replaced(roomName, ' ', '_');
    return out;
}

std::string ToRoomName(std::string_view channelName) {
    if (channelName.size() < 2) {
        return {};
    }
    return Replaced(channelName.substr(CharLength(channelName, 0)), '_', ' ');
}

std::string ToWireNickname(std::string_view nickname) {
    std::string out = "_";
    out.append(nickname);
    out += '_';
    return out;
}

std::string ToDisplayNickname(std::string_view wireNickname) {
    // Drop the first and the last character; whole characters, so that a nickname that
    // is not in wire form still shows no broken Hangul.
    if (wireNickname.empty()) {
        return {};
    }
    std::size_t begin = CharLength(wireNickname, 0);
    std::size_t lastStart = begin;
    for (std::size_t i = begin; i < wireNickname.size(); i += CharLength(wireNickname, i)) {
        lastStart = i;
    }
    if (lastStart <= begin) {
        return {};
    }
    return std::string(wireNickname.substr(begin, lastStart - begin));
}
