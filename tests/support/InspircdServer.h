// A real InspIRCd 3 for tests: started on 127.0.0.1 on a free port from a config written
// into a temporary folder, stopped by its pid. Plain C++ and POSIX, so any test can use it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace confab::test {

struct InspircdOptions {
    // InspIRCd's own flood limits (threshold 10, one command a second, fake lag, receive
    // queue 4096 bytes) instead of high ones; connection counts stay high either way.
    bool defaultConnectClass = false;
    // A second, TLS listener with a self-signed certificate for 127.0.0.1.
    bool tls = false;
    std::string serverName = "irc.confab.test";
    std::string serverId = "0AA";  // a digit and two letters or digits, unique per network
    // Names of servers that may link to this one (opens a server port).
    std::vector<std::string> acceptLinksFrom{};
    // Links to that server, which must accept links from this one; see waitForLink().
    const class InspircdServer* linkTo = nullptr;
    // Seconds of silence before the server pings a client.
    int pingFrequencySeconds = 120;
    // More config lines, written last.
    std::vector<std::string> extraConfig{};
};

class InspircdServer {
public:
    explicit InspircdServer(InspircdOptions options = {});
    ~InspircdServer();
    InspircdServer(const InspircdServer&) = delete;
    InspircdServer& operator=(const InspircdServer&) = delete;

    // Starts the server and returns once a client can register on it. On failure the
    // reason is in lastError() and nothing is left running.
    bool start();
    // Stops the server by its pid: SIGTERM, then SIGKILL after a grace time.
    void stop();
    // Kills the server at once, as a crash would.
    void kill();
    bool running() const { return pid_ > 0; }

    const InspircdOptions& options() const { return options_; }
    std::string host() const { return "127.0.0.1"; }
    std::uint16_t port() const { return port_; }
    std::uint16_t tlsPort() const { return tlsPort_; }
    std::uint16_t linkPort() const { return linkPort_; }
    const std::string& linkPassword() const { return linkPassword_; }
    pid_t pid() const { return pid_; }
    const std::string& directory() const { return dir_; }
    // PEM text of the self-signed certificate of the TLS listener.
    std::string certificatePem() const;
    std::string certificatePath() const { return dir_ + "/cert.pem"; }
    std::string logText() const;
    const std::string& lastError() const { return error_; }

    // Waits until this server sees the named server in its LINKS list.
    bool waitForLink(const std::string& serverName,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // One server with high limits shared by every test of a binary, started on first use
    // and stopped when the binary exits.
    static InspircdServer& Shared();

private:
    bool writeConfig();
    bool makeCertificate();
    bool spawn();
    bool waitUntilReady(std::chrono::milliseconds timeout);

    InspircdOptions options_;
    std::string dir_;
    std::uint16_t port_ = 0;
    std::uint16_t tlsPort_ = 0;
    std::uint16_t linkPort_ = 0;
    std::string linkPassword_;
    pid_t pid_ = -1;
    std::string error_;
};

// A blocking IRC client over a plain socket, for readiness checks and simple peers.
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
