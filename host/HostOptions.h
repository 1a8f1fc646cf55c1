// The command line of confab-host.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

struct HostOptions {
    std::optional<std::string> server;      // --server HOST[:PORT] or ircs://HOST:PORT
    std::optional<std::string> user;        // --user ID: the control's UserName
    std::optional<std::string> script;      // --script FILE, "-" for standard input
    std::optional<std::string> screenshot;  // --screenshot FILE
    bool help = false;
    bool version = false;

    // The arguments after the program name (Qt's own already taken out). nullopt with
    // *error for an unknown option, a missing value or a server with blanks in it.
    static std::optional<HostOptions> Parse(const std::vector<std::string>& args,
                                            std::string* error);
    static const char* Usage();
};

}  // namespace host
