// The chat server the control logs in to: "host", "host:port" or "ircs://host:port".
// Taken from CONFAB_SERVER, else from the line "server = ..." of the per-user file
// $XDG_CONFIG_HOME/confab/confab.conf (~/.config/confab/confab.conf), else "localhost".
#pragma once

#include <filesystem>
#include <optional>
#include <string>

std::string DefaultChatServer();

// The per-user configuration file.
std::filesystem::path ConfabConfigFile();

// The server named in a configuration text, if any; a value with control bytes is
// refused.
std::optional<std::string> ServerFromConfig(const std::string& configText);
