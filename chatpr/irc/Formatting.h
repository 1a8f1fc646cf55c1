// Formatting codes and client queries (CTCP) inside message texts. The codes are ASCII
// controls, never part of a CP949 or UTF-8 character, so these work on wire bytes and on
// decoded text alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace chatpr::irc {

// formatted = *( code / byte )
// code      = %x02 / %x0F / %x11 / %x16 / %x1D / %x1E / %x1F            ; bold, reset, ...
//           / %x03 [ 1*2DIGIT [ "," 1*2DIGIT ] ]                        ; colour
//           / %x04 [ 1*6HEXDIG [ "," 1*6HEXDIG ] ]                      ; hex colour
// The text with every code taken out; a "," not followed by a colour stays.
std::string WithoutFormatting(std::string_view text);

// The text with every %x01 taken out, so that it makes no client query at other clients.
std::string WithoutCtcp(std::string_view text);

// message = %x01 "ACTION " text [ %x01 ]   ; an action: "* text"
//         / %x01 query [ %x01 ]            ; any other client query
//         / text                           ; a plain message
// query   = command [ " " argument ]       ; command = *( any byte but " " )
struct CtcpReading {
    enum class Kind { Plain, Action, Query } kind;
    std::string_view text;  // the message, the action's text, or the query
};
CtcpReading ReadCtcp(std::string_view message);
// The command of a query and its argument.
std::pair<std::string_view, std::string_view> ReadCtcpQuery(std::string_view query);
// A client query, or its answer: %x01 command [ " " argument ] %x01, with any %x01 of the
// argument taken out.
std::string Ctcp(std::string_view command, std::string_view argument);

// me-command = "/me " text     ; what a user types for an action, as in other clients
// The action's text, or nothing for any other text ("/me" alone, "/ME x", "/meet").
std::optional<std::string_view> ReadMeCommand(std::string_view text);
// The message that carries an action: %x01 "ACTION " text %x01.
std::string Action(std::string_view text);
// The bytes an action adds around its text.
inline constexpr std::size_t kActionFraming = 9;

}  // namespace chatpr::irc
