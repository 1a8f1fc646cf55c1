/*
 * Translates names between wire bytes and shown text with one recency list of entries and two hash
 * indexes of iterators into it. Show finds or creates an entry, and Note files a new one after
 * MakeRoom has evicted old ones. Wire reads the index the other way, while Keep shields a wire key
 * from eviction. The indexes rely on list iterators staying valid when nodes are spliced.
 */
#include "chatpr/NameBook.h"

#include <algorithm>
#include <utility>

namespace chatpr {

namespace {

bool IsAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, since a negative char would shift to a negative index.
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

bool FromHex(std::string_view hex, std::string* bytes) {
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    if (hex.empty() || hex.size() % 2 != 0) {
        return false;
    }
    bytes->clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]);
        int lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return false;
        }
        *bytes += char(hi * 16 + lo);
    }
    return true;
}

}  // namespace

// Both references must outlive the book, and later changes to their objects take effect here.
NameBook::NameBook(const irc::ServerFeatures& features, const irc::WireEncoding& encoding,
                   InUse inUse)
    : features_(features), encoding_(encoding), inUse_(std::move(inUse)) {}

std::string NameBook::Tagged(std::string_view text, std::string_view wire) const {
    return std::string(text) + "(" + Hex(wire) + ")";
}

void NameBook::MakeRoom() {
    // Names in use or kept go round to the newest end; a book of nothing else grows.
    for (std::size_t looked = 0; order_.size() >= limit_ && looked < order_.size(); ++looked) {
        // Counting the looks ends the loop after one round when nothing can go: with a limit of 3
        // and three protected names, three are rotated and Note makes a fourth.
        auto oldest = order_.begin();
        if (keptAt_.count(oldest->wireKey) != 0 || (inUse_ && inUse_(oldest->shown))) {
            order_.splice(order_.end(), order_, oldest);
            continue;
        }
        auto unfile = [&](std::unordered_map<std::string, Order::iterator>& index,
                          const std::string& key) {
            // A later entry may have taken over this key, and its slot must stay.
            auto it = index.find(key);
            if (it != index.end() && it->second == oldest) {
                index.erase(it);
            }
        };
        unfile(byWire_, oldest->wireKey);
        unfile(byShown_, oldest->shownKey);
        order_.erase(oldest);
    }
}

void NameBook::Note(std::string_view wire, const std::string& shown) {
    MakeRoom();
    Entry entry{std::string(wire), shown, features_.Fold(wire), features_.Fold(shown)};
    auto at = order_.insert(order_.end(), std::move(entry));
    byWire_[at->wireKey] = at;
    byShown_[at->shownKey] = at;
}

std::string NameBook::Show(std::string_view wire) {
    if (IsAscii(wire)) {
        return std::string(wire);  // reads the same in both encodings
    }
    auto known = byWire_.find(features_.Fold(wire));
    if (known != byWire_.end()) {
        order_.splice(order_.end(), order_, known->second);
        return known->second->shown;
    }
    std::string text = irc::DecodeFromWire(wire, encoding_);
    bool lossless = irc::EncodeForWire(text, irc::WireEncoding::Utf8) == wire ||
                    irc::EncodeForWire(text, irc::WireEncoding::Cp949) == wire;
    std::string shown = text;
    if (!lossless) {
        shown = Tagged(text, wire);
    } else {
        // Two byte forms of one text must not share a name: with B0A1 already shown plainly,
        // EAB080 for the same syllable gets the suffix (EAB080).
        auto taken = byShown_.find(features_.Fold(text));
        if (taken != byShown_.end() &&
            features_.Fold(taken->second->wire) != features_.Fold(wire)) {
            shown = Tagged(text, wire);
        }
    }
    Note(wire, shown);
    return shown;
}

std::string NameBook::Wire(std::string_view shown) const {
    auto known = byShown_.find(features_.Fold(shown));
    if (known != byShown_.end()) {
        return known->second->wire;
    }
    // A tagged name whose entry is gone still says its bytes.
    if (shown.ends_with(')')) {
        std::size_t open = shown.rfind('(');
        std::string bytes;
        // For "x(B0A1)" open is 1, and the length 7 - 1 - 2 = 4 takes just the digits. Tagging the
        // decoded bytes again must give the same name, or else it is an ordinary name that ends
        // like a tag.
        if (open != std::string_view::npos &&
            FromHex(shown.substr(open + 1, shown.size() - open - 2), &bytes) &&
            Tagged(irc::DecodeFromWire(bytes, encoding_), bytes) == shown) {
            return bytes;
        }
    }
    return irc::EncodeForWire(shown, encoding_);
}

void NameBook::Keep(std::string_view shown) {
    auto known = byShown_.find(features_.Fold(shown));
    if (known == byShown_.end()) {
        return;  // ASCII, or never shown: its bytes are its name
    }
    const std::string& wire = known->second->wireKey;
    // Drop the earlier place first, so a name kept again moves to the newest end without a
    // duplicate.
    if (auto was = keptAt_.find(wire); was != keptAt_.end()) {
        kept_.erase(was->second);
    }
    keptAt_[wire] = kept_.insert(kept_.end(), wire);
    if (kept_.size() > kMaxKept) {
        // Read the key before popping it; the entry itself stays in the book and merely loses this
        // protection.
        keptAt_.erase(kept_.front());
        kept_.pop_front();
    }
}

void NameBook::Clear() {
    order_.clear();
    byWire_.clear();
    byShown_.clear();
    kept_.clear();
    keptAt_.clear();
}

}  // namespace chatpr
