// A loopback IRC server that knows one thing well: answering LIST with the same N rooms.
// It welcomes any client (CAP LS answered with no capabilities, 001 to 005, no MOTD),
// answers PING, and times every LIST from the moment the line is read to the client's
// sign that it has processed the whole answer:
//   - EndMark::Pong: a PING queued right after the end of the list; the client's PONG
//     ends the round (an IRC client answers it only after the lines before it);
//   - EndMark::Quit: the client's QUIT ends the round (Confab's driver quits once the
//     last row is drawn; its component answers PING before the rows reach the window).
// TCP_QUICKACK is set after every read, so that delayed acknowledgements do not add
// 40 ms to a round.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace benchlisting {

enum class EndMark { Pong, Quit };

// The LIST answer for one nickname: N rooms ("#room<i>", members, "[+nt] " or
// "[+lnt limit] " in front of the topic, as InspIRCd writes it) and the end of the list.
std::string ListReply(int rooms, const std::string& nick);

class ListServer {
public:
    ListServer(int rooms, EndMark end);
    ~ListServer();
    ListServer(const ListServer&) = delete;
    ListServer& operator=(const ListServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port); false when it cannot.
    bool Start(std::uint16_t port = 0);
    std::uint16_t port() const { return port_; }
    int rooms() const { return rooms_; }

    // Seconds of every finished round so far, in order.
    std::vector<double> Rounds() const;
    // Waits until count rounds have finished; false after timeoutMs.
    bool WaitForRounds(std::size_t count, int timeoutMs) const;

private:
    void Accept();
    void Serve(int fd);

    const int rooms_;
    const EndMark end_;
    int listen_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<double> rounds_;
    std::vector<std::thread> clients_;
    std::vector<int> clientFds_;
};

// A raw client: registers, sends LIST, reads until the PING behind the list and answers
// it. The server's round for it is the floor every client is measured against.
bool RawListClient(std::uint16_t port, const std::string& nick);

}  // namespace benchlisting
