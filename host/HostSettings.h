// What the host remembers between runs: its window size and the last server it was
// started for. Kept in $XDG_CONFIG_HOME/confab/confab-host.conf (~/.config/...), next to
// the control's own confab.conf.
#pragma once

#include <filesystem>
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
};

}  // namespace host
