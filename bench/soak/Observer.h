// A plain IRC client in every room of the soak that has someone in it: it records each
// mark it sees in a room's lines and in whispers and notes to itself, who is in each
// room, and who joined when. It polls its socket from the event loop and, when the
// server goes, connects again until the server is back.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/soak/Ledger.h"
#include "tests/support/RawIrcClient.h"

namespace chatpr::irc {
struct Message;
}

namespace soak {

class Observer {
public:
    static constexpr const char* kNick = "soakwatch";

    // rooms: wire name -> key ("" for none).
    Observer(Ledger& ledger, std::map<std::string, std::string> rooms, std::function<double()> now);

    void SetServer(std::uint16_t port) { m_port = port; }
    // Where it writes who came and went, when.
    void LogTo(const std::string& path) { m_log.open(path); }
    // Reads what came, joins rooms that have someone in them, leaves rooms where it is
    // alone, asks for the room list now and then. Call it often.
    void Poll();
    void Stop();

    bool InRoom(const std::string& wire) const { return m_in.count(wire) > 0; }
    // Whether the nickname (wire bytes, as the server has it) is in the room now.
    bool HasMember(const std::string& wire, const std::string& nick) const;
    // Whether the last room list showed the room with someone in it.
    bool Listed(const std::string& wire) const { return m_listed.count(wire) > 0; }
    int Connections() const { return m_connections; }

private:
    void Connect();
    void Lost();
    void Handle(const chatpr::irc::Message& m);
    void Left(const std::string& wire);
    void LeaveIfAlone(const std::string& wire);
    static std::string Fold(const std::string& nick);

    Ledger& m_ledger;
    std::map<std::string, std::string> m_rooms;
    std::function<double()> m_now;
    std::uint16_t m_port = 0;
    std::ofstream m_log;
    confab::test::RawIrcClient m_client;
    bool m_registered = false;
    bool m_stopped = false;
    std::string m_nick = kNick;
    double m_nextConnect = 0;
    double m_nextList = 0;
    int m_connections = 0;
    std::set<std::string> m_in;       // rooms it is in
    std::set<std::string> m_joining;  // rooms it asked to join
    std::set<std::string> m_namesDone;
    std::set<std::string> m_listed;
    std::set<std::string> m_listing;                         // rows of the room list under way
    std::map<std::string, std::set<std::string>> m_members;  // folded nicknames
};

}  // namespace soak
