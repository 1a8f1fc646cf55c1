// Every line the soak had a host send, where it had to arrive, and what became of it: seen
// there by the observer or in a peer's history, said by its host not to have gone out, or
// neither. The account at the end sorts each line into exactly one of those.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bench/soak/LineId.h"

namespace soak {

enum class LineKind { Room, Paste, Whisper, Note };
const char* KindName(LineKind kind);

// Where a line must arrive: a room by its wire name ("#한강"), or the observer itself for
// whispers and notes.
inline const std::string kToObserver = "@observer";

struct SentLine {
    LineId id;  // piece -1
    LineKind kind = LineKind::Room;
    int incarnation = 0;  // of its host: a host killed and started again is a new one
    std::string room;     // display name (UTF-8); empty for a note
    std::string place;    // where it must arrive
    int pieces = 1;
    double issuedAt = 0;  // seconds since the soak began
    // The host showed the line as said (its echo in the room's history; for a note, the
    // note dialog answered). Lines it refused at once are not part of the account.
    bool said = false;
    // Every step before the send went right (the room's tab, the member clicked); a line
    // not aimed may have gone to someone else and is left out of the account too.
    bool aimed = true;
    std::vector<int> observed;   // per piece: how often the observer saw it in its place
    std::vector<int> inHistory;  // per piece: most copies in one peer's history
    int elsewhere = 0;           // sightings in a wrong place
    bool reported = false;       // its host said it was not sent
};

// One run of a host process.
struct Incarnation {
    int host = 0;
    int number = 0;
    double started = 0;
    double killed = -1;  // when the soak killed it; -1 while it lives or ended by itself
    // Lines issued before this moment were followed by a connection end and a dump taken
    // after it, so any report of theirs was read.
    double reportsReadUntil = 0;
};

enum class Fate { Delivered, ReportedNotSent, GoneWithItsHost, Lost };

struct Account {
    int said = 0;
    std::map<LineKind, int> saidByKind;
    int delivered = 0;
    int reportedNotSent = 0;
    int goneWithItsHost = 0;
    int lost = 0;
    int duplicated = 0;              // delivered more than once
    int elsewhere = 0;               // seen in a place it was not sent to
    int deliveredButReported = 0;    // said not to have gone out, yet it arrived
    int partlyDelivered = 0;         // some pieces of a paste arrived, not all
    int notSaid = 0;                 // refused at once by the host, no echo
    int deliveredThoughNotSaid = 0;  // no echo, yet it arrived
    int notAimed = 0;
    std::vector<const SentLine*> lostLines;
};

class Ledger {
public:
    Incarnation& Start(int host, double now);
    Incarnation& Current(int host);
    const std::vector<Incarnation>& Incarnations() const { return m_incarnations; }

    // A new line of a host's current incarnation; the reference stays valid.
    SentLine& Add(LineId id, LineKind kind, const std::string& room, const std::string& place,
                  int pieces, double now);
    SentLine* Find(const LineId& id);

    // The observer saw a mark in a place (a room's wire name, or kToObserver).
    void Observed(const LineId& id, const std::string& place);
    // A peer's history, in one dump, held count copies of a mark in that room.
    void InPeerHistory(const LineId& id, const std::string& place, int count);
    void Reported(const LineId& id);

    Fate FateOf(const SentLine& line) const;
    bool Delivered(const SentLine& line) const;
    // Lines said and aimed whose fate is still open: neither delivered nor reported, by a
    // host that still runs.
    int Open() const;
    Account Settle() const;

private:
    const Incarnation* IncarnationOf(const SentLine& line) const;

    std::vector<Incarnation> m_incarnations;
    std::map<int, std::size_t> m_current;     // host -> index into m_incarnations
    std::map<std::string, SentLine> m_lines;  // by key, in order of host and number
};

}  // namespace soak
