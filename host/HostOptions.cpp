/*
 * Turns the arguments of confab-host into a HostOptions, or into nullopt and an error text. Parse
 * walks the list once and takes a value either joined by '=' or from the next argument. An option
 * given twice overwrites its earlier value, and the server is checked only after the walk, so the
 * last --server is the one that counts.
 */
#include "host/HostOptions.h"

namespace host {

namespace {

// A server goes to the control as a host name; blanks and control bytes could only
// break it.
bool AcceptableServer(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    // The unsigned type matters: where plain char is signed, the UTF-8 bytes from 0x80 up would be
    // negative and fail the test against 0x21.
    for (unsigned char c : s) {
        if (c < 0x21 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* HostOptions::Usage() {
    return "Usage: confab-host [--server HOST[:PORT]] [--user ID] [--script FILE|-] "
           "[--screenshot FILE]\n"
           "  --server      the chat server (host, host:port or ircs://host:port)\n"
           "  --user        the user id the control sends at login (default: your login name)\n"
           "  --script      run the commands of FILE (or of standard input) and exit\n"
           "  --screenshot  save the window as a PNG when the script ends (or once it is shown)\n"
           "                and exit\n";
}

std::optional<HostOptions> HostOptions::Parse(const std::vector<std::string>& args,
                                              std::string* error) {
    HostOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only a name starting with "--" is split, and at its first '=', so --script=a=b gives the
        // name --script and the value a=b.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        if (name == "--help" || name == "-h") {
            o.help = true;
            continue;
        }
        if (name == "--version") {
            o.version = true;
            continue;
        }
        std::optional<std::string>* slot = name == "--server"       ? &o.server
                                           : name == "--user"       ? &o.user
                                           : name == "--script"     ? &o.script
                                           : name == "--screenshot" ? &o.screenshot
                                                                    : nullptr;
        if (slot == nullptr) {
            *error = "unknown option " + args[i];
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return std::nullopt;
            }
            // Moving i on keeps the value from being read as an option in the next round; it is
            // taken as it stands, even when it begins with dashes.
            value = args[++i];
        }
        if (value->empty()) {
            *error = name + " needs a value";
            return std::nullopt;
        }
        *slot = *value;
    }
    if (o.server && !AcceptableServer(*o.server)) {
        *error = "--server takes a host name without blanks, not \"" + *o.server + "\"";
        return std::nullopt;
    }
    return o;
}

}  // namespace host
