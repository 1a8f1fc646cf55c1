// A real InspIRCd 3 for tests (Debian's inspircd), with TLS and linked servers on demand.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/IrcServer.h"

namespace confab::test {

// Flood limits of a connect class that holds a fast client back (fake lag) rather than
// cutting it off: lines at once, commands a second, receive queue in bytes.
struct InspircdFlood {
    int threshold = 10;
    int commandsPerSecond = 1;
    int recvq = 4096;
};

struct InspircdOptions {
    // InspIRCd's own flood limits (threshold 10, one command a second, fake lag, receive
    // queue 4096 bytes) instead of high ones; connection counts stay high either way.
    bool defaultConnectClass = false;
    // Limits of the test's own, with fake lag, instead of either.
    std::optional<InspircdFlood> flood{};
    // A second, TLS listener with a self-signed certificate for the names of tlsNames.
    bool tls = false;
    std::string tlsNames = "IP:127.0.0.1,DNS:localhost";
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

class InspircdServer : public IrcServer {
public:
    explicit InspircdServer(InspircdOptions options = {});
    ~InspircdServer() override;

    const InspircdOptions& options() const { return options_; }
    std::uint16_t tlsPort() const { return tlsPort_; }
    std::uint16_t linkPort() const { return linkPort_; }
    const std::string& linkPassword() const { return linkPassword_; }
    // PEM text of the self-signed certificate of the TLS listener.
    std::string certificatePem() const;
    std::string certificatePath() const { return dir_ + "/cert.pem"; }
    std::string logText() const override;

    // Waits until this server sees the named server in its LINKS list.
    bool waitForLink(const std::string& serverName,
                     std::chrono::milliseconds timeout = std::chrono::seconds(20));

    // One server with high limits shared by every test of a binary, started on first use
    // and stopped when the binary exits.
    static InspircdServer& Shared();

protected:
    void choosePorts() override;
    std::vector<std::uint16_t> listenPorts() const override;

private:
    bool prepare() override;
    bool writeConfig() override;
    std::vector<std::string> commandLine() const override;
    bool readyExtra() override;

    InspircdOptions options_;
    std::uint16_t tlsPort_ = 0;
    std::uint16_t linkPort_ = 0;
    std::string linkPassword_;
};

}  // namespace confab::test
