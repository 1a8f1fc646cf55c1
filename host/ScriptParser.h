// The host's script language: one command a line, words separated by blanks, texts in
// double quotes, "#" starts a comment. README.md describes every command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ScriptCommand.h"

namespace host {

struct ScriptError {
    int line = 0;
    std::string message;
    // "script:12: message"
    std::string Describe() const;
};

class ScriptParser {
public:
    // The words of a line, quotes removed; nullopt with *error for a broken quote.
    static std::optional<std::vector<ScriptWord>> Split(std::string_view line, std::string* error);
    // One line; nullopt for a blank or comment line, or with *error when it is not a
    // command.
    static std::optional<ScriptCommand> ParseLine(int number, std::string_view line,
                                                  std::string* error);
    // A whole script: its commands, or every line that is not one.
    struct Result {
        std::vector<ScriptCommand> commands;
        std::vector<ScriptError> errors;
    };
    static Result ParseText(std::string_view text);
};

}  // namespace host
