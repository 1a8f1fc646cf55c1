// A real IRC server for tests: started on 127.0.0.1 on a free port from a config written
// into a temporary folder, waited for until a client can register, stopped by its pid.
// Three kinds share this face (InspIRCd, ngIRCd, ircd-hybrid), so that a test can run
// against each of them. Plain C++ and POSIX, so any test can use it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/RawIrcClient.h"

namespace confab::test {

enum class ServerKind { Inspircd, Ngircd, Hybrid };

// "InspIRCd", "ngIRCd", "Hybrid": letters only, fit for a test's name.
const char* KindName(ServerKind kind);
// For GoogleTest's messages.
inline void PrintTo(ServerKind kind, std::ostream* os) {
    *os << KindName(kind);
}

// Every kind, for parameterised tests.
inline constexpr ServerKind kAllServerKinds[] = {ServerKind::Inspircd, ServerKind::Ngircd,
                                                 ServerKind::Hybrid};

class IrcServer {
public:
    virtual ~IrcServer();
    IrcServer(const IrcServer&) = delete;
    IrcServer& operator=(const IrcServer&) = delete;

    // Starts the server and returns once a client can register on it. On failure the
    // reason is in lastError() and nothing is left running.
    bool start();
    // Stops the server by its pid: SIGTERM, then SIGKILL after a grace time.
    void stop();
    // Kills the server at once, as a crash would.
    void kill();
    // Starts the server again after stop() or kill(), on the ports it had, as a server that
    // comes back where its users knew it. Its channels and users are gone.
    bool restart();
    // Freezes the server (SIGSTOP): it reads nothing and answers nothing, as a server that
    // hangs, until it is stopped or killed.
    void pause();
    bool running() const { return pid_ > 0; }

    ServerKind kind() const { return kind_; }
    std::string host() const { return "127.0.0.1"; }
    std::uint16_t port() const { return port_; }
    pid_t pid() const { return pid_; }
    const std::string& directory() const { return dir_; }
    virtual std::string logText() const;
    const std::string& lastError() const { return error_; }
    // An operator every kind knows, for kills: "OPER " + kOperName + " " + operPassword().
    static constexpr const char* kOperName = "confab";
    const std::string& operPassword() const { return operPassword_; }

    // One server of that kind with high limits shared by every test of a binary, started on
    // first use and stopped when the binary exits.
    static IrcServer& Shared(ServerKind kind);
    // A server of that kind of the caller's own, with the same high limits, or with the flood
    // limits the server has by default; not started.
    enum class Limits { High, ServerDefaults };
    static std::unique_ptr<IrcServer> Make(ServerKind kind, Limits limits = Limits::High);

    // A port nobody listens on right now. Another process may still take it before the
    // server binds it: start() then finds the listener not the server's and tries others.
    static std::uint16_t FreePort();
    // Who listens on a TCP port of this machine: nobody, the process pid, or another.
    enum class Listener { None, Process, Other };
    static Listener ListenerOn(std::uint16_t port, pid_t pid);

protected:
    explicit IrcServer(ServerKind kind);

    // What the kind fills in. start() calls them in this order: prepare() once, then per
    // attempt choosePorts(), writeConfig(), the process from commandLine(), readyExtra().
    virtual bool prepare() { return true; }
    virtual void choosePorts() { port_ = FreePort(); }
    virtual bool writeConfig() = 0;
    virtual std::vector<std::string> commandLine() const = 0;
    virtual bool readyExtra() { return true; }
    // Every port the server listens on; start() holds each to be the server's own.
    virtual std::vector<std::uint16_t> listenPorts() const { return {port_}; }
    // Servers that refuse root, or would drop it by themselves (which loses the signal that
    // ends them with the test binary), are started as nobody when the tests run as root; the
    // folder is handed to that user.
    virtual bool runsAsNobody() const { return false; }
    // A resolver configuration that replaces the machine's for this server alone (when the
    // tests run as root), so that its lookups stay on this machine. Empty: the machine's.
    virtual std::string resolverConfig() const { return std::string(); }

    // The path of a file of a Debian package: where the package is installed, else where
    // scripts/setup.sh unpacked it (for a package that conflicts with an installed one).
    static std::string PackageFile(const std::string& package, const std::string& path);
    static std::string RandomToken();
    static uid_t NobodyUid();
    static gid_t NobodyGid();
    static std::string ReadFile(const std::string& path);
    // Runs a helper to its end, its output into the log file; true if it exited with 0.
    static bool RunQuiet(const std::vector<std::string>& argv, const std::string& logPath);
    bool writeFile(const std::string& name, const std::string& text);

    std::uint16_t port_ = 0;
    std::string dir_;
    std::string error_;
    std::string operPassword_;

private:
    bool spawn();
    bool waitUntilReady(std::chrono::milliseconds timeout);

    ServerKind kind_;
    pid_t pid_ = -1;
};

}  // namespace confab::test
