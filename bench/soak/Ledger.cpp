/*
 * Keeps a record of the lines hosts were told to send and works out what became of them. Start()
 * opens an incarnation and makes it the host's current one; it has to come before Add(), which
 * stamps a line with that incarnation's number. Observed(), InPeerHistory() and Reported() then
 * mark evidence on the line found by its id, and ignore ids with no line. Open() and Settle()
 * judge that evidence without changing it.
 */
#include "bench/soak/Ledger.h"

#include <algorithm>

namespace soak {

const char* KindName(LineKind kind) {
    switch (kind) {
        case LineKind::Room:
            return "room line";
        case LineKind::Paste:
            return "paste";
        case LineKind::Whisper:
            return "whisper";
        case LineKind::Note:
            return "note";
    }
    return "?";
}

// Numbers run per host from 1: after host 0, host 1, host 0, the next start of host 0 gets 3.
Incarnation& Ledger::Start(int host, double now) {
    int number = 1;
    for (const Incarnation& i : m_incarnations) {
        if (i.host == host) {
            number = std::max(number, i.number + 1);
        }
    }
    m_incarnations.push_back({host, number, now});
    m_current[host] = m_incarnations.size() - 1;
    return m_incarnations.back();
}

Incarnation& Ledger::Current(int host) {
    return m_incarnations.at(m_current.at(host));
}

SentLine& Ledger::Add(LineId id, LineKind kind, const std::string& room, const std::string& place,
                      int pieces, double now) {
    id.piece = -1;
    SentLine line;
    line.id = id;
    line.kind = kind;
    line.incarnation = Current(id.host).number;
    line.room = room;
    line.place = place;
    // At least one slot, because Delivered() would take a line with no pieces as delivered.
    line.pieces = std::max(1, pieces);
    line.issuedAt = now;
    line.observed.assign(static_cast<std::size_t>(line.pieces), 0);
    line.inHistory.assign(static_cast<std::size_t>(line.pieces), 0);
    // Adding the same key again replaces the earlier line together with its evidence.
    return m_lines[id.Key()] = std::move(line);
}

SentLine* Ledger::Find(const LineId& id) {
    auto it = m_lines.find(id.Key());
    return it == m_lines.end() ? nullptr : &it->second;
}

void Ledger::Observed(const LineId& id, const std::string& place) {
    SentLine* line = Find(id);
    if (line == nullptr) {
        return;
    }
    std::size_t piece = id.piece < 0 ? 0 : static_cast<std::size_t>(id.piece);
    // A wrong place or a piece past the end is no delivery: with 3 pieces, piece 3 counts as
    // elsewhere.
    if (place != line->place || piece >= line->observed.size()) {
        ++line->elsewhere;
        return;
    }
    ++line->observed[piece];
}

void Ledger::InPeerHistory(const LineId& id, const std::string& place, int count) {
    SentLine* line = Find(id);
    if (line == nullptr) {
        return;
    }
    std::size_t piece = id.piece < 0 ? 0 : static_cast<std::size_t>(id.piece);
    if (place != line->place || piece >= line->inHistory.size()) {
        line->elsewhere = std::max(line->elsewhere, 1);
        return;
    }
    // The highest count is kept, not the sum, so reading the same history again changes nothing:
    // 1, 2, 2 gives 2.
    line->inHistory[piece] = std::max(line->inHistory[piece], count);
}

void Ledger::Reported(const LineId& id) {
    if (SentLine* line = Find(id)) {
        line->reported = true;
    }
}

// Each piece needs one sighting from either source, so observed {1, 0} with inHistory {0, 1} is
// delivered.
bool Ledger::Delivered(const SentLine& line) const {
    for (std::size_t p = 0; p < line.observed.size(); ++p) {
        if (line.observed[p] == 0 && line.inHistory[p] == 0) {
            return false;
        }
    }
    return true;
}

const Incarnation* Ledger::IncarnationOf(const SentLine& line) const {
    for (const Incarnation& i : m_incarnations) {
        if (i.host == line.id.host && i.number == line.incarnation) {
            return &i;
        }
    }
    return nullptr;
}

Fate Ledger::FateOf(const SentLine& line) const {
    if (Delivered(line)) {
        return Fate::Delivered;
    }
    if (line.reported) {
        return Fate::ReportedNotSent;
    }
    // A host killed before anyone could read what it said about its lines took them along.
    const Incarnation* inc = IncarnationOf(line);
    // A negative killed means the host was not killed. With reports read until 40, a line issued
    // at 45 went with its host, while one from 30 is lost.
    if (inc != nullptr && inc->killed >= 0 && line.issuedAt >= inc->reportsReadUntil) {
        return Fate::GoneWithItsHost;
    }
    return Fate::Lost;
}

// Leaves out lines of killed incarnations, even those FateOf() calls lost, so 0 here does not mean
// Settle() finds none lost.
int Ledger::Open() const {
    int open = 0;
    for (const auto& [key, line] : m_lines) {
        const Incarnation* inc = IncarnationOf(line);
        if (line.said && line.aimed && !Delivered(line) && !line.reported &&
            (inc == nullptr || inc->killed < 0)) {
            ++open;
        }
    }
    return open;
}

Account Ledger::Settle() const {
    Account a;
    for (const auto& [key, line] : m_lines) {
        bool delivered = Delivered(line);
        bool anyPiece = false;
        bool twice = false;
        for (std::size_t p = 0; p < line.observed.size(); ++p) {
            anyPiece = anyPiece || line.observed[p] > 0 || line.inHistory[p] > 0;
            // The sources are not added up: one sighting in each is the same delivery seen two
            // ways.
            twice = twice || line.observed[p] > 1 || line.inHistory[p] > 1;
        }
        if (!line.aimed) {
            ++a.notAimed;
            continue;
        }
        if (!line.said) {
            ++a.notSaid;
            a.deliveredThoughNotSaid += anyPiece ? 1 : 0;
            continue;
        }
        ++a.said;
        ++a.saidByKind[line.kind];
        a.duplicated += twice ? 1 : 0;
        a.elsewhere += line.elsewhere > 0 ? 1 : 0;
        a.partlyDelivered += anyPiece && !delivered ? 1 : 0;
        a.deliveredButReported += delivered && line.reported ? 1 : 0;
        // Each said line gets exactly one fate, so these four counts add up to said; the counts
        // above may overlap them.
        switch (FateOf(line)) {
            case Fate::Delivered:
                ++a.delivered;
                break;
            case Fate::ReportedNotSent:
                ++a.reportedNotSent;
                break;
            case Fate::GoneWithItsHost:
                ++a.goneWithItsHost;
                break;
            case Fate::Lost:
                ++a.lost;
                // Points into m_lines, so the account must not outlive the ledger.
                a.lostLines.push_back(&line);
                break;
        }
    }
    return a;
}

}  // namespace soak
