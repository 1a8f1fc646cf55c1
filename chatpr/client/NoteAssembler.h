// Notes: cut into one PRIVMSG per line (and per piece of a long line) on the way out, and
// joined again on the way in from the parts that carry a note tag or a part marker. Parts
// that never come are given up after a while and the note goes as it stands.
#pragma once

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/Markers.h"
#include "chatpr/irc/Serializer.h"

namespace chatpr::client {

// A note cut into several messages names its id, part number and part count in the first
// tag; the second marks a part that continues the line before it.
inline constexpr std::string_view kNoteTag = "+confab/note";
inline constexpr std::string_view kNoteContinuesTag = "+confab/cont";

class NoteAssembler {
public:
    // sender is the nickname as the server spelt it; text is CP949, lines ended by CR LF.
    using Deliver = std::function<void(const std::string& sender, const std::string& text)>;

    explicit NoteAssembler(Deliver deliver);
    NoteAssembler(const NoteAssembler&) = delete;
    NoteAssembler& operator=(const NoteAssembler&) = delete;

    // A note is delivered with what has come once no part has arrived for this long.
    void setPatience(std::chrono::milliseconds patience) { patience_ = patience; }

    // The messages of a note: each body with its tags. With tags every part says where it
    // belongs; without, a note of several parts puts the part marker in front of each.
    struct OutPart {
        std::string body;  // wire bytes
        irc::Serializer::Tags tags;
    };
    std::vector<OutPart> Cut(std::string_view cp949, std::size_t budget, irc::WireEncoding encoding,
                             bool withTags);
    // Room the part marker needs in front of a piece.
    static constexpr std::size_t kMarkerRoom = 12;

    // One part that came in. senderKey tells senders apart (the folded nickname); id is empty
    // for parts that came with a marker.
    void Add(const std::string& senderKey, const std::string& sender, std::string_view id,
             irc::NotePart part, bool continues, std::string text);
    // Delivers the notes whose time is up, or every one.
    void Flush(bool all);

private:
    struct Parts {
        std::vector<std::string> pieces;
        std::vector<bool> continues;
        std::vector<bool> have;
        std::size_t expected = 0;
        std::size_t got = 0;
        std::chrono::steady_clock::time_point last;
        std::string sender;
    };
    void DeliverNote(const std::string& key);

    Deliver deliver_;
    std::chrono::milliseconds patience_{30000};
    std::map<std::string, Parts> notes_;
    std::uint32_t counter_ = 0;
    QTimer timer_;
};

}  // namespace chatpr::client
