// The user's own settings and data: ~/.config/confab/confab.conf ($XDG_CONFIG_HOME) and
// ~/.local/share/confab ($XDG_DATA_HOME). The file holds one "name = value" a line; blanks
// around both are ignored, "#" starts a comment line, and the last line for a name counts.
// Read where a setting is needed, so that a change holds from the next start of what uses it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace settings {

std::filesystem::path ConfigFile();
// Relative values of the XDG variables are ignored, as the base directory rules say.
std::filesystem::path DataFolder();

// Every value given to the name in a configuration text, in order.
std::vector<std::string> ValuesIn(const std::string& text, std::string_view name);
// The text of the configuration file; empty when there is none.
std::string ConfigText();
// The name's value in the configuration file.
std::optional<std::string> Value(std::string_view name);
// A switch: "on", "yes", "true", "1" or "off", "no", "false", "0" (any case); fallback
// when the name is not set or holds anything else.
bool Switch(std::string_view name, bool fallback);
std::optional<bool> SwitchValue(std::string_view value);

}  // namespace settings
