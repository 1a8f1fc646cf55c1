/*
 * Follows the soak's rooms over one connection and feeds the ledger with the marks that reach it.
 * Poll drives the work: it connects when unregistered, hands the waiting lines to Handle, and asks
 * for the room list on a timer. The rows of that list lead to joins, names and membership lines
 * keep m_members current, and a departure may end in LeaveIfAlone. What is known about rooms holds
 * for one connection, so Lost wipes it and the next list builds it up again.
 */
#include "bench/soak/Observer.h"

#include <chrono>
#include <cstdio>
#include <sstream>

#include "chatpr/irc/Parser.h"

namespace soak {

namespace {

using namespace std::chrono_literals;

constexpr double kReconnectSeconds = 0.2;
constexpr double kListSeconds = 2.0;

}  // namespace

Observer::Observer(Ledger& ledger, std::map<std::string, std::string> rooms,
                   std::function<double()> now)
    : m_ledger(ledger), m_rooms(std::move(rooms)), m_now(std::move(now)) {}

// Folds ASCII letters alone, so the bytes of a nickname in another script pass unchanged.
// m_members holds folded names, and whoever looks one up must fold it first.
std::string Observer::Fold(const std::string& nick) {
    std::string f = nick;
    for (char& c : f) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return f;
}

bool Observer::HasMember(const std::string& wire, const std::string& nick) const {
    auto it = m_members.find(wire);
    return it != m_members.end() && it->second.count(Fold(nick)) > 0;
}

void Observer::Stop() {
    // Once this is set, Poll returns at once, so the connection closed below is not opened again.
    m_stopped = true;
    if (m_client.connected()) {
        m_client.sendLine("QUIT :soak over");
    }
    m_client.close();
}

void Observer::Connect() {
    if (m_port == 0 || m_now() < m_nextConnect) {
        return;
    }
    // Set before the attempt, so that a refused connection is followed by a pause too and frequent
    // polling does not become a connect on each call.
    m_nextConnect = m_now() + kReconnectSeconds;
    if (!m_client.connect("127.0.0.1", m_port, 200ms)) {
        return;
    }
    // After a kill the old nickname is free at once; another one only if someone took it.
    for (int attempt = 0; attempt < 3 && !m_registered; ++attempt) {
        // Tries "soakwatch", then "soakwatch1" and "soakwatch2", all on the same connection.
        std::string nick = attempt == 0 ? std::string(kNick) : kNick + std::to_string(attempt);
        if (m_client.registerAs(nick, 5s)) {
            m_nick = nick;
            m_registered = true;
        }
        if (m_client.closedByPeer()) {
            break;
        }
    }
    if (!m_registered) {
        m_client.close();
        return;
    }
    ++m_connections;
    // Zero makes the list due in this same Poll, so rooms are joined without waiting out the
    // interval.
    m_nextList = 0;
    m_log << "connected as " << m_nick << " at " << m_now() << "\n";
}

void Observer::Lost() {
    m_client.close();
    m_registered = false;
    m_in.clear();
    m_joining.clear();
    m_namesDone.clear();
    m_listed.clear();
    m_listing.clear();
    m_members.clear();
    m_nextConnect = m_now() + kReconnectSeconds;
}

void Observer::Poll() {
    if (m_stopped) {
        return;
    }
    if (!m_registered) {
        Connect();
        if (!m_registered) {
            return;
        }
    }
    // A zero timeout takes what has arrived and does not hold up the event loop. Waiting lines are
    // handled before the check for a closed connection, so marks received just before a server
    // kill still count.
    while (auto line = m_client.readLine(0ms)) {
        if (auto m = chatpr::irc::ParseLine(*line)) {
            Handle(*m);
        }
    }
    if (m_client.closedByPeer() || !m_client.connected()) {
        Lost();
        return;
    }
    if (m_now() >= m_nextList) {
        m_nextList = m_now() + kListSeconds;
        if (!m_client.sendLine("LIST")) {
            Lost();
        }
    }
}

void Observer::Handle(const chatpr::irc::Message& m) {
    const std::string& from = m.prefix.nick;
    const bool me = Fold(from) == Fold(m_nick);
    if (m.command == "JOIN" || m.command == "PART" || m.command == "QUIT" || m.command == "NICK" ||
        m.command == "KICK" || (m.numeric() >= 400 && m.numeric() < 600)) {
        char at[16];
        std::snprintf(at, sizeof at, "%8.2f ", m_now());
        m_log << at << from << " " << m.command;
        for (const std::string& p : m.params) {
            m_log << " " << p;
        }
        m_log << "\n";
    }
    switch (m.numeric()) {
        case 321:  // the room list begins
            m_listing.clear();
            return;
        case 322: {  // a row: me, channel, visible members, topic
            const std::string& wire = m.param(1);
            if (m_rooms.count(wire) == 0 || std::atoi(m.param(2).c_str()) < 1) {
                return;
            }
            m_listing.insert(wire);
            // m_joining keeps a second JOIN from going out while the first is unanswered. Its
            // entry goes with the observer's own JOIN, a refusal or a lost connection.
            if (m_in.count(wire) == 0 && m_joining.count(wire) == 0) {
                const std::string& key = m_rooms[wire];
                m_client.sendLine("JOIN " + wire + (key.empty() ? "" : " " + key));
                m_joining.insert(wire);
            }
            return;
        }
        case 323:  // the room list ends
            // Rows gather in m_listing and replace m_listed only at the end, so Listed never
            // answers from a half-read list.
            m_listed = m_listing;
            return;
        case 353: {  // names: me, kind, channel, the names
            std::istringstream names(m.last());
            std::string name;
            while (names >> name) {
                // Strips the status signs in front of a nickname: "@+Kim" is stored as "kim".
                std::size_t skip = name.find_first_not_of("~&@%+");
                if (skip != std::string::npos) {
                    m_members[m.param(2)].insert(Fold(name.substr(skip)));
                }
            }
            return;
        }
        case 366:  // end of names
            // Until the names are complete, a set holding only the observer does not prove that it
            // is alone, so LeaveIfAlone waits for this entry.
            m_namesDone.insert(m.param(1));
            LeaveIfAlone(m.param(1));
            return;
        case 403:
        case 405:
        case 471:
        case 473:
        case 474:
        case 475:  // a join refused: tried again with the next room list
            m_joining.erase(m.param(1));
            return;
        default:
            break;
    }
    if (m.command == "JOIN") {
        const std::string& wire = m.param(0);
        if (me) {
            m_joining.erase(wire);
            m_in.insert(wire);
            m_members[wire].insert(Fold(m_nick));
        } else {
            m_members[wire].insert(Fold(from));
        }
    } else if (m.command == "PART") {
        if (me) {
            Left(m.param(0));
        } else {
            m_members[m.param(0)].erase(Fold(from));
            LeaveIfAlone(m.param(0));
        }
    } else if (m.command == "KICK") {
        if (Fold(m.param(1)) == Fold(m_nick)) {
            Left(m.param(0));
        } else {
            m_members[m.param(0)].erase(Fold(m.param(1)));
            LeaveIfAlone(m.param(0));
        }
    } else if (m.command == "QUIT") {
        // The rooms are gathered first because LeaveIfAlone can erase from m_members, which would
        // invalidate the iterator of the loop above it.
        std::vector<std::string> rooms;
        for (auto& [wire, members] : m_members) {
            if (members.erase(Fold(from)) > 0) {
                rooms.push_back(wire);
            }
        }
        for (const std::string& wire : rooms) {
            LeaveIfAlone(wire);
        }
    } else if (m.command == "NICK") {
        for (auto& [wire, members] : m_members) {
            if (members.erase(Fold(from)) > 0) {
                members.insert(Fold(m.param(0)));
            }
        }
        // Without this, whispers to the new nickname would match no place below and would be
        // dropped.
        if (me) {
            m_nick = m.param(0);
        }
    } else if ((m.command == "PRIVMSG" || m.command == "NOTICE") && !from.empty() &&
               !m.prefix.user.empty()) {
        const std::string& target = m.param(0);
        // A channel message belongs to its channel, and one to the observer's nickname to
        // kToObserver. Other targets give an empty place and are ignored.
        std::string place = !target.empty() && target[0] == '#' ? target
                            : Fold(target) == Fold(m_nick)      ? kToObserver
                                                                : std::string();
        if (place.empty()) {
            return;
        }
        for (const LineId& id : FindLineIds(m.last())) {
            m_ledger.Observed(id, place);
        }
    }
}

void Observer::Left(const std::string& wire) {
    m_in.erase(wire);
    m_joining.erase(wire);
    m_namesDone.erase(wire);
    m_members.erase(wire);
}

void Observer::LeaveIfAlone(const std::string& wire) {
    // Alone, it would keep a room alive that its people left, without its key.
    auto it = m_members.find(wire);
    if (m_in.count(wire) > 0 && m_namesDone.count(wire) > 0 && it != m_members.end() &&
        it->second.size() == 1 && it->second.count(Fold(m_nick)) == 1) {
        m_client.sendLine("PART " + wire);
        Left(wire);
    }
}

}  // namespace soak
