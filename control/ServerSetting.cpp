/*
 * Chooses the chat server's host name from the environment, then the configuration file, then a
 * built-in default. DefaultChatServer tries them in that order, and an unacceptable value falls
 * through to the next source without an error. Nothing is cached, so each call reads the sources
 * again.
 */
#include "control/ServerSetting.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string Trimmed(const std::string& s) {
    // The carriage return is included because getline leaves it on lines that end in CRLF.
    const char* blanks = " \t\r";
    std::size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// A host name goes into the login as it is; bytes below 0x21 could only break it.
bool Acceptable(const std::string& server) {
    if (server.empty())
        return false;
    // Unsigned, so that bytes from 0x80 up pass instead of comparing as negative where char is
    // signed.
    for (unsigned char c : server) {
        if (c < 0x21 || c == 0x7F)
            return false;
    }
    return true;
}

}  // namespace

std::filesystem::path ConfabConfigFile() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of HOME.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "confab" / "confab.conf";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "confab" /
           "confab.conf";
}

std::optional<std::string> ServerFromConfig(const std::string& configText) {
    std::istringstream in(configText);
    std::string line;
    std::optional<std::string> found;
    while (std::getline(in, line)) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || Trimmed(line.substr(0, eq)) != "server")
            continue;
        std::string value = Trimmed(line.substr(eq + 1));
        // The last acceptable line wins: "server=a" followed by "server=b c" still gives "a",
        // since the inner blank rejects the second.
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
    std::ifstream file(ConfabConfigFile());
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        if (auto server = ServerFromConfig(text.str()))
            return *server;
    }
    return "localhost";
}
