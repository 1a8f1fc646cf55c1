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
//
// The book is bounded. When it is full the name shown least recently goes, unless it is in
// use (the owner says which: members of our channels, ourselves) or kept (someone we
// converse with): a plain name still on the screen or still to be answered never passes to
// other bytes. Tagged names lead back to their bytes even when they are gone.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/ServerFeatures.h"

namespace chatpr {

class NameBook {
public:
    // Whether a shown name is in use now; asked only when the book is full.
    using InUse = std::function<bool(const std::string& shown)>;

    // The book folds names by features and decodes by *encoding, both the owner's.
    NameBook(const irc::ServerFeatures& features, const irc::WireEncoding& encoding,
             InUse inUse = {});

    // The CP949 name shown for these wire bytes.
    std::string Show(std::string_view wire);
    // The wire bytes of a shown name; a name never shown goes in the wire encoding.
    std::string Wire(std::string_view shown) const;
    // A name someone may still answer (a note's sender, a whisper's, an invitation): kept
    // while it is among the latest kMaxKept such names.
    void Keep(std::string_view shown);
    void Clear();
    std::size_t size() const { return order_.size(); }

    // At most this many names, besides those in use or kept.
    void setLimit(std::size_t maxNames) { limit_ = maxNames; }
    static constexpr std::size_t kMaxNames = 50000;
    static constexpr std::size_t kMaxKept = 1000;

private:
    struct Entry {
        std::string wire;
        std::string shown;
        // The keys it was filed under: the server's case mapping may change later.
        std::string wireKey;
        std::string shownKey;
    };
    using Order = std::list<Entry>;  // shown least recently first

    std::string Tagged(std::string_view text, std::string_view wire) const;
    void Note(std::string_view wire, const std::string& shown);
    void MakeRoom();

    const irc::ServerFeatures& features_;
    const irc::WireEncoding& encoding_;
    InUse inUse_;
    std::size_t limit_ = kMaxNames;
    Order order_;
    std::unordered_map<std::string, Order::iterator> byWire_;   // folded wire
    std::unordered_map<std::string, Order::iterator> byShown_;  // folded shown
    std::list<std::string> kept_;                               // wire keys, oldest first
    std::unordered_map<std::string, std::list<std::string>::iterator> keptAt_;
};

}  // namespace chatpr
