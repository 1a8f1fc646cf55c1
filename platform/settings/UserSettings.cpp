/*
 * Finds the user's folders from the environment and answers setting lookups by reading the
 * configuration file anew each time. Switch asks Value, which runs ValuesIn over ConfigText and
 * takes the last match; SwitchValue then turns that text into a bool. No parsed state is kept
 * between calls.
 */
#include "platform/settings/UserSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace settings {

namespace {

std::string Trimmed(std::string_view s) {
    // The carriage return is what getline leaves behind on files with CRLF line ends.
    const char* blanks = " \t\r";
    std::size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) {
        return {};
    }
    std::size_t e = s.find_last_not_of(blanks);
    // Both ends are inclusive, hence the 1: " a b " has b = 1 and e = 3, giving three characters.
    return std::string(s.substr(b, e - b + 1));
}

std::filesystem::path Home() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return ".";
}

std::filesystem::path XdgFolder(const char* variable, const char* fallback) {
    const char* xdg = std::getenv(variable);
    // This test also rejects an empty value, whose first character is the terminating NUL.
    if (xdg != nullptr && xdg[0] == '/') {
        return xdg;
    }
    return Home() / fallback;
}

}  // namespace

std::filesystem::path ConfigFile() {
    return XdgFolder("XDG_CONFIG_HOME", ".config") / "confab" / "confab.conf";
}

std::filesystem::path DataFolder() {
    return XdgFolder("XDG_DATA_HOME", ".local/share") / "confab";
}

std::vector<std::string> ValuesIn(const std::string& text, std::string_view name) {
    std::vector<std::string> values;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Only the first "=" splits, so "a = b=c" gives "a" the value "b=c". A line without one is
        // skipped.
        std::size_t eq = line.find('=');
        if (eq != std::string::npos && Trimmed(std::string_view(line).substr(0, eq)) == name) {
            // "a =" adds an empty string, which counts as set.
            values.push_back(Trimmed(std::string_view(line).substr(eq + 1)));
        }
    }
    return values;
}

std::string ConfigText() {
    std::ifstream file(ConfigFile(), std::ios::binary);
    std::stringstream text;
    if (file) {
        text << file.rdbuf();
    }
    return text.str();
}

std::optional<std::string> Value(std::string_view name) {
    std::vector<std::string> values = ValuesIn(ConfigText(), name);
    if (values.empty()) {
        return std::nullopt;
    }
    return values.back();
}

std::optional<bool> SwitchValue(std::string_view value) {
    std::string v(value);
    // Taking unsigned char matters: tolower is undefined for negative values other than EOF.
    std::transform(v.begin(), v.end(), v.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (v == "on" || v == "yes" || v == "true" || v == "1") {
        return true;
    }
    if (v == "off" || v == "no" || v == "false" || v == "0") {
        return false;
    }
    return std::nullopt;
}

bool Switch(std::string_view name, bool fallback) {
    std::optional<std::string> value = Value(name);
    return value ? SwitchValue(*value).value_or(fallback) : fallback;
}

}  // namespace settings
