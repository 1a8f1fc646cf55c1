// The names the control is shown for nicknames and channel names on the wire, and the wire
// bytes each shown name stands for. Identity is the wire bytes: two names that differ on the
// wire (as the server compares them) are never shown as one, and a shown name always leads
// back to exactly the bytes it was shown for.
//
//   shown = text                  ; the decoded name, when it is the first to be shown so
//         / text "(" 1*HEX ")"    ; when decoding lost bytes ("?"), or text was taken: the
//                                 ; wire bytes in upper-case hex
//
// ASCII names are shown as they are. A name from a peer on the other wire encoding is shown
// decoded and sent back as the bytes it came in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/ServerFeatures.h"

namespace chatpr {

class NameBook {
public:
    // The book folds names by features and decodes by *encoding, both the owner's.
    NameBook(const irc::ServerFeatures& features, const irc::WireEncoding& encoding)
        : features_(features), encoding_(encoding) {}

    // The CP949 name shown for these wire bytes.
    std::string Show(std::string_view wire);
    // The wire bytes of a shown name; a name never shown goes in the wire encoding.
    std::string Wire(std::string_view shown) const;
    void Clear();
    std::size_t size() const { return byWire_.size(); }

    // The book holds at most this many names and starts again past it; tagged names still
    // lead back to their bytes.
    static constexpr std::size_t kMaxNames = 50000;

private:
    std::string Tagged(std::string_view text, std::string_view wire) const;
    void Note(std::string_view wire, const std::string& shown);

    const irc::ServerFeatures& features_;
    const irc::WireEncoding& encoding_;
    std::unordered_map<std::string, std::string> byWire_;   // folded wire -> shown
    std::unordered_map<std::string, std::string> byShown_;  // folded shown -> wire
};

}  // namespace chatpr
