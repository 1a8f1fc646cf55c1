// What the benchmarks' loopback IRC servers and raw clients share: sockets on 127.0.0.1,
// complete writes, lines cut off a receive buffer, and the command and first argument of
// a line.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace benchirc {

// Acknowledges at once, so that delayed acknowledgements add no 40 ms to a round.
inline void QuickAck(int fd) {
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

inline void NoDelay(int fd) {
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

inline bool WriteAll(int fd, const std::string& s) {
    std::size_t off = 0;
    while (off < s.size()) {
        ssize_t n = ::send(fd, s.data() + off, s.size() - off, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        off += static_cast<std::size_t>(n);
    }
    return true;
}

// The word after the command: "NICK kim" -> "kim".
inline std::string Argument(const std::string& line) {
    std::size_t space = line.find(' ');
    if (space == std::string::npos) {
        return {};
    }
    std::string rest = line.substr(space + 1);
    if (!rest.empty() && rest[0] == ':') {
        rest.erase(0, 1);
    }
    return rest.substr(0, rest.find(' '));
}

inline std::string Command(const std::string& line) {
    std::string c = line.substr(0, line.find(' '));
    for (char& ch : c) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 32);
        }
    }
    return c;
}

// Splits complete lines off a receive buffer.
class Lines {
public:
    void Add(const char* data, std::size_t n) { buffer_.append(data, n); }
    std::optional<std::string> Next() {
        std::size_t eol = buffer_.find('\n', scanned_);
        if (eol == std::string::npos) {
            scanned_ = buffer_.size();
            return std::nullopt;
        }
        std::string line = buffer_.substr(0, eol);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        buffer_.erase(0, eol + 1);
        scanned_ = 0;
        return line;
    }

private:
    std::string buffer_;
    std::size_t scanned_ = 0;
};

// Connects to 127.0.0.1:port; -1 when nothing listens there.
inline int Connect(std::uint16_t port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    NoDelay(s);
    return s;
}

// A socket listening on 127.0.0.1:port (0: any free port) and the port it got; -1 when
// it cannot.
inline int Listen(std::uint16_t port, std::uint16_t* bound) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *bound = ntohs(a.sin_port);
    return fd;
}

// The welcome that every bench server gives: 001 to 005 and no MOTD. The version in 004
// names InspIRCd, whose LIST brackets the modes in front of the topic.
inline std::string Welcome(const std::string& nick) {
    const std::string p = ":bench.server ";
    return p + "001 " + nick + " :Welcome to the bench network " + nick + "\r\n" + p + "002 " +
           nick + " :Your host is bench.server\r\n" + p + "003 " + nick +
           " :This server was created today\r\n" + p + "004 " + nick +
           " bench.server InspIRCd-3 iow lntk\r\n" + p + "005 " + nick +
           " PREFIX=(ov)@+ CHANMODES=b,k,l,imnpst CHANTYPES=# NETWORK=bench :are supported by "
           "this server\r\n" +
           p + "422 " + nick + " :MOTD File is missing\r\n";
}

}  // namespace benchirc
