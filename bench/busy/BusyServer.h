// A loopback IRC server with one busy room, #room, for the busy-room benchmarks. Every
// client is welcomed (001 to 005, then "PING :welcome" but for Confab, whose sign of a
// login is the LIST it sends then), gets #room from LIST and joins it; what follows
// depends on the scenario:
//   Busy     the client's ready sign starts a burst of count Hangul PRIVMSG lines from
//            50 members, every fifth with a colour prefix ("/red ..."); line i ends in
//            "늦지 마세요 #i";
//   History  the same burst, a second after the ready sign (time to read the idle RSS);
//   Names    the JOIN is answered with count members in NAMES;
//   Quits    count members come in NAMES, and the ready sign starts a QUIT of each.
// The round is timed from the JOIN (Names) or the ready sign (the others) to the client's
// sign that it has processed everything:
//   - a client whose nickname begins with "confab" is Confab: its ready sign is
//     "PRIVMSG #room :ready", its end its QUIT (the driver quits once the last line or
//     member is drawn; the component answers PING before its events reach the window);
//   - any other client's ready sign is its PONG to "PING :ready" (sent a second after the
//     join, when its MODE and WHO are answered), its end the PONG to "PING :end" queued
//     behind the burst.
// With a folder of pid files (pid-NICK, written by whoever starts the client), each
// round also gives the client's CPU time (all its threads) over the round.
// Reports, one line each: "login NICK EPOCH" (the PONG to the welcome), "list NICK EPOCH"
// (its LIST), "ready NICK EPOCH", "round NICK SECONDS CPU_SECONDS".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace benchbusy {

enum class Scenario { Busy, History, Names, Quits };

// "busy", "history", "names", "quits"; false for any other word.
bool ParseScenario(const std::string& word, Scenario* out);

class BusyServer {
public:
    using Report = std::function<void(const std::string&)>;

    BusyServer(Scenario scenario, int count, std::string pidDir, Report report);
    ~BusyServer();
    BusyServer(const BusyServer&) = delete;
    BusyServer& operator=(const BusyServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port); false when it cannot.
    bool Start(std::uint16_t port = 0);
    std::uint16_t port() const { return port_; }

private:
    void Accept();
    void Serve(int fd);
    std::string Members() const;

    const Scenario scenario_;
    const int count_;
    const std::string pidDir_;
    const Report report_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<std::thread> clients_;
    std::vector<int> clientFds_;
};

// The floor under every client: joins #room and answers every PING, parsing nothing
// else. Returns after the server's end mark, false on a failure.
bool RawRoomClient(std::uint16_t port, const std::string& nick);

}  // namespace benchbusy
