/*
 * Cuts an outgoing note into numbered messages and joins incoming parts back into one text. Add
 * files each part under its sender and id and hands the note over once the last is in, while a
 * repeating timer runs Flush for notes gone quiet. Both paths end in DeliverNote, which takes the
 * note out of the map before the callback runs.
 */
#include "chatpr/client/NoteAssembler.h"

#include <algorithm>

#include "chatpr/irc/Formatting.h"
#include "chatpr/irc/Lines.h"
#include "chatpr/irc/Splitter.h"

namespace chatpr::client {

namespace {

// Parts from others are held only so far: past it the oldest note goes out as it stands.
constexpr std::size_t kMaxPendingNotes = 16;

}  // namespace

NoteAssembler::NoteAssembler(Deliver deliver) : deliver_(std::move(deliver)) {
    // The timer is a member, so this connection ends with the object the lambda points to.
    QObject::connect(&timer_, &QTimer::timeout, [this] { Flush(false); });
}

std::vector<NoteAssembler::OutPart> NoteAssembler::Cut(std::string_view cp949, std::size_t budget,
                                                       irc::WireEncoding encoding, bool withTags) {
    struct Piece {
        std::string text;
        bool continues;
    };
    std::vector<Piece> pieces;
    for (std::string_view line : irc::SplitLines(cp949)) {
        std::vector<std::string> cut =
            irc::SplitText(irc::EncodeForWire(irc::WithoutCtcp(line), encoding), budget, encoding);
        // One empty piece keeps a blank line in the count: "a", "", "b" still go as parts 1 to 3.
        if (cut.empty()) {
            cut.push_back(std::string());
        }
        for (std::size_t i = 0; i < cut.size(); ++i) {
            pieces.push_back({cut[i], i > 0});
        }
    }
    // The counter tells this object's notes apart; the clock digits help tell them from another
    // run's, where the counter starts again.
    std::string id =
        std::to_string(++counter_) + "x" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
    std::vector<OutPart> out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        irc::NotePart part{i + 1, pieces.size()};
        OutPart o{pieces[i].text, {}};
        if (withTags) {
            o.tags.emplace_back(kNoteTag, irc::NoteTagValue(id, part));
            if (pieces[i].continues) {
                o.tags.emplace_back(kNoteContinuesTag, "");
            }
            if (o.body.empty()) {
                // An empty line still goes; a lone blank stands for it. (Appended, not
                // assigned: GCC 12 at -O3 warns falsely of an overlapping copy there.)
                o.body.push_back(' ');
            }
        } else if (pieces.size() > 1) {
            o.body = irc::PartMarker(part) + o.body;
        } else if (o.body.empty()) {
            o.body.push_back(' ');
        }
        out.push_back(std::move(o));
    }
    return out;
}

void NoteAssembler::Add(const std::string& senderKey, const std::string& sender,
                        std::string_view id, irc::NotePart part, bool continues, std::string text) {
    // Parts read from a marker have no id, so all of one sender's share a key, and only the check
    // below tells one note from the next.
    std::string key = senderKey + "\n" + std::string(id);
    auto it = notes_.find(key);
    // A part we hold already, or another count: that sender has begun a new note.
    if (it != notes_.end() &&
        (it->second.expected != part.count || it->second.have[part.index - 1])) {
        DeliverNote(key);
        it = notes_.end();
    }
    if (it == notes_.end()) {
        while (notes_.size() >= kMaxPendingNotes) {
            auto oldest = std::min_element(
                notes_.begin(), notes_.end(),
                [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
            DeliverNote(oldest->first);
        }
        Parts parts;
        parts.expected = part.count;
        // One slot for each part, so an index must lie between 1 and count.
        parts.pieces.resize(part.count);
        parts.continues.resize(part.count, false);
        parts.have.resize(part.count, false);
        parts.sender = sender;
        it = notes_.emplace(key, std::move(parts)).first;
    }
    Parts& parts = it->second;
    std::size_t i = part.index - 1;
    if (!parts.have[i]) {
        parts.have[i] = true;
        ++parts.got;
    }
    parts.pieces[i] = std::move(text);
    parts.continues[i] = continues;
    parts.last = std::chrono::steady_clock::now();
    if (parts.got >= parts.expected) {
        DeliverNote(key);
    } else if (!timer_.isActive()) {
        // With a patience of 30000 ms this checks every 7500, so a stalled note waits up to about
        // 37.5 seconds. A running timer is left alone, or steady arrivals would keep putting the
        // check off.
        timer_.start(int(std::max<long long>(50, patience_.count() / 4)));
    }
}

void NoteAssembler::DeliverNote(const std::string& key) {
    auto it = notes_.find(key);
    if (it == notes_.end()) {
        return;
    }
    Parts parts = std::move(it->second);
    // When Add makes room, key is this entry's own string, so it must not be read after the erase.
    notes_.erase(it);
    std::string text;
    // A part that never came is an empty piece that continues nothing: with part 2 of 3 lost, an
    // empty line stands in its place.
    for (std::size_t i = 0; i < parts.pieces.size(); ++i) {
        if (i > 0 && !parts.continues[i]) {
            text += "\r\n";
        }
        text += parts.pieces[i];
    }
    deliver_(parts.sender, text);
}

void NoteAssembler::Flush(bool all) {
    auto now = std::chrono::steady_clock::now();
    std::vector<std::string> stale;
    for (const auto& [key, parts] : notes_) {
        if (all || now - parts.last >= patience_) {
            stale.push_back(key);
        }
    }
    // Delivered only after the walk, since DeliverNote erases from the map.
    for (const auto& key : stale) {
        DeliverNote(key);
    }
    if (notes_.empty()) {
        timer_.stop();
    }
}

}  // namespace chatpr::client
