/*
 * Serves LIST over loopback sockets and measures how long a client takes to work through the
 * answer. Start() opens the port and a thread in Accept(), which gives each client a thread of its
 * own in Serve(). The client threads share rounds_ under mutex_ and signal changed_, on which
 * WaitForRounds() sleeps. The destructor unwinds this in order: listener, acceptor, clients.
 * RawListClient() is the other end, a client that does little more than read.
 */
#include "bench/listing/ListServer.h"

#include <poll.h>

#include <chrono>

#include "bench/support/LoopbackIrc.h"

namespace benchlisting {

namespace {

using Clock = std::chrono::steady_clock;
using benchirc::Argument;
using benchirc::Command;
using benchirc::Connect;
using benchirc::Lines;
using benchirc::NoDelay;
using benchirc::QuickAck;
using benchirc::WriteAll;

}  // namespace

std::string ListReply(int rooms, const std::string& nick) {
    std::string out;
    out.reserve(static_cast<std::size_t>(rooms) * 72);
    for (int i = 0; i < rooms; ++i) {
        // A server lists its rooms in its own order, not sorted by name.
        const unsigned id = (static_cast<unsigned>(i) * 2654435761u) % 1000003u;
        // Each fifth room has a limit of 10, 15, 20 or 25: i = 25 gets 10 + 25 % 20 = 15, hence
        // "[+lnt 15] ", and 25 members.
        const std::string modes =
            i % 5 == 0 ? "[+lnt " + std::to_string(10 + i % 20) + "] " : std::string("[+nt] ");
        out += ":bench.server 322 " + nick + " #room" + std::to_string(id) + " " +
               std::to_string(i % 50) + " :" + modes + "topic of room " + std::to_string(id) +
               "\r\n";
    }
    out += ":bench.server 323 " + nick + " :End of channel list.\r\n";
    return out;
}

ListServer::ListServer(int rooms, EndMark end) : rooms_(rooms), end_(end) {}

ListServer::~ListServer() {
    stop_ = true;
    if (listen_ >= 0) {
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
    }
    // Shutting the listener down makes the blocked accept() fail and Accept() return. It is joined
    // before the client lists are walked, so that no client is added behind the walk.
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : clientFds_) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    // Joined without the mutex: a client thread that is finishing a round needs it to get to its
    // end.
    for (auto& t : clients_) {
        t.join();
    }
}

bool ListServer::Start(std::uint16_t port) {
    listen_ = benchirc::Listen(port, &port_);
    if (listen_ < 0) {
        return false;
    }
    acceptor_ = std::thread([this] { Accept(); });
    return true;
}

std::vector<double> ListServer::Rounds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return rounds_;
}

bool ListServer::WaitForRounds(std::size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return rounds_.size() >= count; });
}

void ListServer::Accept() {
    while (!stop_) {
        int fd = ::accept(listen_, nullptr, nullptr);
        if (fd < 0) {
            return;
        }
        NoDelay(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        clientFds_.push_back(fd);
        clients_.emplace_back([this, fd] { Serve(fd); });
    }
}

// Answers one client until its connection ends. The nickname, the running round and the ping count
// are locals of this thread; the finished times are what it shares.
void ListServer::Serve(int fd) {
    Lines lines;
    std::string nick = "*";
    bool listing = false;  // a LIST is answered and its round not finished
    Clock::time_point listed;
    int pings = 0;
    char chunk[65536];
    for (;;) {
        QuickAck(fd);
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        QuickAck(fd);
        lines.Add(chunk, static_cast<std::size_t>(n));
        while (auto line = lines.Next()) {
            const std::string command = Command(*line);
            auto finish = [&] {
                // The time is taken before the lock, so waiting for another client's thread does
                // not lengthen the round.
                double secs = std::chrono::duration<double>(Clock::now() - listed).count();
                listing = false;
                std::lock_guard<std::mutex> lock(mutex_);
                rounds_.push_back(secs);
                changed_.notify_all();
            };
            if (command == "CAP" && line->find(" LS") != std::string::npos) {
                WriteAll(fd, ":bench.server CAP * LS :\r\n");
            } else if (command == "NICK") {
                nick = Argument(*line);
            } else if (command == "USER") {
                WriteAll(fd, benchirc::Welcome(nick));
            } else if (command == "PING") {
                WriteAll(fd, ":bench.server PONG bench.server :" + Argument(*line) + "\r\n");
            } else if (command == "LIST") {
                // Building the reply is part of the round. A second LIST starts the clock anew:
                // with EndMark::Quit, a client that lists at login and once more on request gets a
                // single round, measured from the later LIST.
                listed = Clock::now();
                listing = true;
                std::string reply = ListReply(rooms_, nick);
                if (end_ == EndMark::Pong) {
                    reply += "PING :listed" + std::to_string(++pings) + "\r\n";
                }
                WriteAll(fd, reply);
            } else if (command == "PONG" && listing && end_ == EndMark::Pong &&
                       line->find("listed") != std::string::npos) {
                finish();
            } else if (command == "QUIT") {
                if (listing && end_ == EndMark::Quit) {
                    finish();
                }
                WriteAll(fd, "ERROR :Closing link\r\n");
                ::shutdown(fd, SHUT_RDWR);
            }
        }
    }
    ::close(fd);
}

bool RawListClient(std::uint16_t port, const std::string& nick) {
    int s = Connect(port);
    if (s < 0) {
        return false;
    }
    WriteAll(s, "NICK " + nick + "\r\nUSER " + nick + " 0 * :raw\r\n");
    Lines lines;
    char chunk[65536];
    bool welcomed = false;
    bool ok = false;
    // The newline in front ties the mark to the start of a line, so the same words inside a topic
    // do not match.
    const std::string ping = "\nPING :listed";
    std::string tail;  // the end of what was read, for a mark cut between two reads
    while (!ok) {
        ssize_t n = ::recv(s, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        if (!welcomed) {
            lines.Add(chunk, static_cast<std::size_t>(n));
            while (auto line = lines.Next()) {
                if (line->find(" 001 ") != std::string::npos) {
                    welcomed = true;
                    WriteAll(s, "LIST\r\n");
                }
            }
            continue;
        }
        // The bytes are only read, not parsed: the floor under every client.
        tail.append(chunk, static_cast<std::size_t>(n));
        std::size_t at = tail.find(ping);
        if (at != std::string::npos) {
            std::size_t eol = tail.find('\n', at + 1);
            while (eol == std::string::npos) {
                n = ::recv(s, chunk, sizeof chunk, 0);
                if (n <= 0) {
                    break;
                }
                tail.append(chunk, static_cast<std::size_t>(n));
                eol = tail.find('\n', at + 1);
            }
            // The token starts 7 characters into the match: for "\nPING :listed1\r\n" found at 0,
            // eol is 15, the cut gives "listed1\r", and the loop below drops the \r.
            std::string token =
                tail.substr(at + 7, eol == std::string::npos ? std::string::npos : eol - at - 7);
            while (!token.empty() && (token.back() == '\r' || token.back() == '\n')) {
                token.pop_back();
            }
            ok = WriteAll(s, "PONG " + token + "\r\n");
            break;
        }
        // Keeps the last 13 bytes, the length of the mark, so a mark cut by a read is found with
        // the next one and the buffer does not grow with the list.
        if (tail.size() > ping.size()) {
            tail.erase(0, tail.size() - ping.size());
        }
    }
    WriteAll(s, "QUIT\r\n");
    // Wait for the server to close, so that the round is recorded before we return.
    pollfd p{s, POLLIN, 0};
    while (::poll(&p, 1, 2000) > 0 && ::recv(s, chunk, sizeof chunk, 0) > 0) {
    }
    ::close(s);
    return ok;
}

}  // namespace benchlisting
