// Server addresses as users write them: "host", "host:port", "irc://host:port",
// "ircs://host:port" (TLS), "[::1]:6697".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chatpr::irc {

inline constexpr std::uint16_t kPlainPort = 6667;
inline constexpr std::uint16_t kTlsPort = 6697;

struct ServerAddress {
    std::string host;
    std::uint16_t port = kPlainPort;
    bool tls = false;

    bool operator==(const ServerAddress&) const = default;
};

// Nothing for an empty host, a bad port, an unknown scheme, or a space or control byte.
std::optional<ServerAddress> ParseServerAddress(std::string_view text);

// The user id (ident) for USER: servers accept only a short ASCII word, so this keeps the
// letters and digits of the user name, at most 10, and falls back to "confab".
std::string MakeIdent(std::string_view userName);

}  // namespace chatpr::irc
