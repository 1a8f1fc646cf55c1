// What the host remembers between runs: its window size and the last server a login went
// through. Kept in $XDG_CONFIG_HOME/confab/confab-host.conf (~/.config/...), next to
// the control's own confab.conf.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace host {

struct HostSettings {
    static constexpr int kMinWidth = 480;
    static constexpr int kMinHeight = 360;
    static constexpr int kMaxSide = 16384;

    int width = 0;  // 0: none remembered
    int height = 0;
    std::string lastServer;

    static std::filesystem::path DefaultFile();
    // Values that cannot be right (a size out of range, a server with blanks) are
    // left out, as if they were not there.
    static HostSettings Load(const std::filesystem::path& file = DefaultFile());
    // False when the file cannot be written.
    bool Save(const std::filesystem::path& file = DefaultFile()) const;

    // Whether the control has a server of its own: CONFAB_SERVER, or the line
    // "server = ..." of its confab.conf.
    static bool ControlHasServer();
    // The server the host sets for the control: the one given on the command line; else,
    // when the control has none of its own, the last one logged in to; else none (the
    // control's own setting, or its default, holds).
    std::optional<std::string> ServerForControl(const std::optional<std::string>& given,
                                                bool controlHasServer) const;

    // One second of the countdown to logging in again: CONFAB_RECONNECT_SECOND_MS
    // milliseconds (1 to 1000; tests make it short), else a second.
    static std::chrono::milliseconds ReconnectSecond();
};

}  // namespace host
