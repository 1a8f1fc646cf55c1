// The marks the component puts into texts and tags, the one InspIRCd puts into LIST replies,
// and the mode a server names in a refusal. Each reader takes exactly what its writer makes,
// and nothing looser.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chatpr::irc {

// A note cut into parts has at most this many.
inline constexpr std::size_t kMaxNoteParts = 200;

struct NotePart {
    std::size_t index = 0;  // from 1
    std::size_t count = 0;
};

// part-marker = "[" index "/" count "]" ( " " text / end )   ; 2 <= count <= 200,
// index, count = 1*DIGIT                                       ; 1 <= index <= count
// The blank goes missing behind an empty part where a server trims trailing blanks (ngIRCd).
// The marker a note's part carries on a server without message tags.
std::string PartMarker(NotePart part);
// The part and what follows the marker; nothing for a text without one.
std::optional<NotePart> ReadPartMarker(std::string_view text, std::string_view* rest);

// note-tag = id "/" index "/" count                ; 1 <= count <= 200, 1 <= index <= count
// id       = *( any byte but "/" )
// The value of the +confab/note tag.
std::string NoteTagValue(std::string_view id, NotePart part);
std::optional<NotePart> ReadNoteTag(std::string_view value, std::string_view* id);

// whisper-mark = "[" channel "] " text             ; channel = 1*( any byte but "]" )
// A whisper's room on a server without message tags.
std::string WhisperMark(std::string_view channel);
// The channel named and the text after the mark.
std::optional<std::string_view> ReadWhisperMark(std::string_view text, std::string_view* rest);

// colour-prefix = "/" colour-word " "   ; colour-word = "blue" / "green" / "cyan" / "red"
//                                      ;               / "magenta" / "yellow"
// The colour a chat text of the control begins with, which colours the whole line where it
// is shown. Its length, 0 for a text without one.
std::size_t ColourPrefixLength(std::string_view text);

// refusal-text = *( any ) "(+" mode ")" *( any )   ; the first such; mode = ALPHA
// The mode a server names in the text of a refused join ("Cannot join channel (+R) --
// Registered users only"): ngIRCd sends 471, the numeric of a full room, for more than +l.
std::optional<char> ReadRefusalMode(std::string_view serverText);

// list-topic = "[+" modes *( " " arg ) "]" [ " " ] topic
// modes      = 1*( any byte but " " and "]" )
// InspIRCd's LIST reply puts the channel's modes in front of its topic.
struct ListBracket {
    std::string modes;              // without the "+"
    std::vector<std::string> args;  // the modes' arguments, in order
    std::string_view topic;         // the topic after the bracket
};
std::optional<ListBracket> ReadListBracket(std::string_view topic);

}  // namespace chatpr::irc
