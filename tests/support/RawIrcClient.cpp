/*
 * Talks IRC over a non-blocking socket and uses poll to give each wait a limit. Received bytes
 * collect in buffer_; readLine() cuts lines from it, waitFor() reads on until a line matches, and
 * registerAs() builds on both. After the server closes the connection, whole lines that had
 * already arrived can still be read.
 */
#include "tests/support/RawIrcClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace confab::test {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

RawIrcClient::~RawIrcClient() {
    close();
}

bool RawIrcClient::connect(const std::string& host, std::uint16_t port,
                           std::chrono::milliseconds timeout) {
    // A client can be used again: an earlier connection is dropped first. Its unread data and
    // closed flag are cleared only once the new connection stands.
    close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
        close();
        return false;
    }
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect; other errors are final.
        if (errno != EINPROGRESS) {
            close();
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
        // A refused connection ends the poll as well, so SO_ERROR has to tell whether the connect
        // worked.
        if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1 ||
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            close();
            return false;
        }
    }
    peerClosed_ = false;
    buffer_.clear();
    return true;
}

void RawIrcClient::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool RawIrcClient::sendRaw(const std::string& bytes) {
    std::size_t done = 0;
    // send may take only part of the bytes, so the loop goes on from where it stopped.
    // MSG_NOSIGNAL turns a closed connection into an error instead of a SIGPIPE that would end the
    // test. The 5 s below apply to each wait, not to the whole call.
    while (fd_ >= 0 && done < bytes.size()) {
        ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 5000) != 1) {
                return false;
            }
        } else {
            return false;
        }
    }
    return fd_ >= 0;
}

std::optional<std::string> RawIrcClient::readLine(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is looked at before the connection state, so lines received before a close
        // are not lost. From "PING :x\r\nabc" the caller gets "PING :x", and "abc" waits for the
        // rest of its line.
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // "PING :x" is answered with "PONG :x" and still returned, so callers see these lines
            // too.
            if (line.rfind("PING ", 0) == 0) {
                sendLine("PONG " + line.substr(5));
            }
            return line;
        }
        if (fd_ < 0 || peerClosed_) {
            return std::nullopt;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd_, POLLIN, 0};
        // Time left may be negative by now, and poll would take that as waiting forever; 0 just
        // looks.
        int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (r <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            // The loop goes round once more and returns nothing there. An unfinished last line
            // stays in the buffer.
            peerClosed_ = true;
        } else if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
}

std::optional<std::string> RawIrcClient::waitFor(const std::string& text,
                                                 std::chrono::milliseconds timeout) {
    // One deadline covers all the lines read. Lines without the text are dropped, so a later call
    // cannot find them.
    auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        auto line = readLine(left);
        if (!line) {
            if (peerClosed_) {
                return std::nullopt;
            }
            continue;
        }
        if (line->find(text) != std::string::npos) {
            return line;
        }
    }
    return std::nullopt;
}

bool RawIrcClient::registerAs(const std::string& nick, std::chrono::milliseconds timeout) {
    if (!sendLine("NICK " + nick) || !sendLine("USER test 0 * :Confab test peer")) {
        return false;
    }
    // Matches a line such as ":irc.ngircd.test 001 alpha :...". Other replies, such as a refused
    // nick, are passed over, so they end in a timeout or a closed connection.
    return waitFor(" 001 ", timeout).has_value();
}

}  // namespace confab::test
