// A blocking IRC client over a plain socket, for readiness checks and simple peers.
// Plain C++ and POSIX, so any test can use it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace confab::test {

// Every wait has a timeout; nothing here can hang a test.
class RawIrcClient {
public:
    RawIrcClient() = default;
    ~RawIrcClient();
    RawIrcClient(const RawIrcClient&) = delete;
    RawIrcClient& operator=(const RawIrcClient&) = delete;

    bool connect(const std::string& host, std::uint16_t port,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void close();
    bool connected() const { return fd_ >= 0; }
    // Sends raw bytes as given; add the CRLF yourself.
    bool sendRaw(const std::string& bytes);
    bool sendLine(const std::string& line) { return sendRaw(line + "\r\n"); }
    // The next line without its line end (PINGs are answered on the way). With a zero
    // timeout only what has arrived already is looked at.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    // Reads until a line contains the text; returns that line.
    std::optional<std::string> waitFor(
        const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // NICK and USER, then waits for the welcome (001).
    bool registerAs(const std::string& nick,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True once the server closed the connection.
    bool closedByPeer() const { return peerClosed_; }

private:
    int fd_ = -1;
    std::string buffer_;
    bool peerClosed_ = false;
};

}  // namespace confab::test
