/*
 * Turns a typed server address into host, port and TLS flag, and a user name into an ident. The
 * address is peeled from the outside in: scheme, one closing slash, then host and port, which are
 * checked last. Any refusal returns nothing, so a half-filled address never gets out.
 */
#include "chatpr/irc/ServerAddress.h"

#include <algorithm>

namespace chatpr::irc {

std::optional<ServerAddress> ParseServerAddress(std::string_view text) {
    ServerAddress out;
    if (auto scheme = text.find("://"); scheme != std::string_view::npos) {
        std::string_view name = text.substr(0, scheme);
        if (name == "ircs") {
            out.tls = true;
        } else if (name != "irc") {
            return std::nullopt;
        }
        text.remove_prefix(scheme + 3);
    }
    if (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    out.port = out.tls ? kTlsPort : kPlainPort;
    std::string_view host = text;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "[::1]:6697" close is 4, so host becomes "::1" and after is ":6697".
        host = text.substr(1, close - 1);
        std::string_view after = text.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return std::nullopt;
            }
            port = after.substr(1);
            if (port.empty()) {
                return std::nullopt;
            }
        }
    } else if (auto colon = text.rfind(':'); colon != std::string_view::npos) {
        if (text.find(':') != colon) {
            return std::nullopt;  // a bare IPv6 address needs brackets
        }
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
        if (port.empty()) {
            return std::nullopt;
        }
    }
    if (host.empty() || std::any_of(host.begin(), host.end(), [](char c) {
            auto b = static_cast<unsigned char>(c);
            return b <= 0x20 || b == 0x7F || c == '/' || c == '[' || c == ']';
        })) {
        return std::nullopt;
    }
    if (!port.empty()) {
        // Five digits give at most 99999, so value can't wrap before the range check. Leading
        // zeros count as digits: "00080" is port 80.
        if (port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            return std::nullopt;
        }
        unsigned value = 0;
        for (char c : port) {
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) {
            return std::nullopt;
        }
        out.port = static_cast<std::uint16_t>(value);
    }
    out.host = std::string(host);
    return out;
}

std::string MakeIdent(std::string_view userName) {
    std::string ident;
    for (char c : userName) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        // Other bytes are dropped, not replaced: "Jo-hn 7" gives "John7".
        if (ok && ident.size() < 10) {
            ident += c;
        }
    }
    return ident.empty() ? std::string("confab") : ident;
}

}  // namespace chatpr::irc
