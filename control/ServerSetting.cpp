/*
 * Picks the chat server from the environment, then the configuration text, then a fixed local
 * name. An unacceptable value counts as absent, so the next source is tried.
 */
#include "control/ServerSetting.h"

#include <cstdlib>

#include "platform/settings/UserSettings.h"

namespace {

// A host name goes into the login as it is; bytes below 0x21 could only break it.
bool Acceptable(const std::string& server) {
    if (server.empty())
        return false;
    // Unsigned, so that bytes from 0x80 up pass instead of comparing as negative.
    for (unsigned char c : server) {
        if (c < 0x21 || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

std::filesystem::path ConfabConfigFile() {
    return settings::ConfigFile();
}

std::optional<std::string> ServerFromConfig(const std::string& configText) {
    std::optional<std::string> found;
    for (const std::string& value : settings::ValuesIn(configText, "server")) {
        // The last acceptable value wins: "a" followed by "b c" gives "a".
        if (Acceptable(value))
            found = value;
    }
    return found;
}

std::string DefaultChatServer() {
    const char* env = std::getenv("CONFAB_SERVER");
    if (env != nullptr && Acceptable(env)) {
        return env;
    }
    if (auto server = ServerFromConfig(settings::ConfigText()))
        return *server;
    return "localhost";
}
