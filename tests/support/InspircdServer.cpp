#include "tests/support/InspircdServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace confab::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kBinary = "/usr/sbin/inspircd";

// A port nobody listens on right now. Another process may still take it before the
// server binds, which start() notices and retries.
std::uint16_t FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    std::uint16_t port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

std::string RandomToken() {
    std::random_device rd;
    std::ostringstream s;
    for (int i = 0; i < 4; ++i) {
        s << std::hex << rd();
    }
    return s.str();
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool RunQuiet(const std::vector<std::string>& argv, const std::string& logPath) {
    pid_t pid = ::fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int null = ::open("/dev/null", O_RDONLY);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        if (null >= 0) {
            ::dup2(null, 0);
        }
        std::vector<char*> args;
        for (const auto& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

InspircdServer::InspircdServer(InspircdOptions options) : options_(std::move(options)) {}

InspircdServer::~InspircdServer() {
    stop();
    if (!dir_.empty() && std::getenv("CONFAB_KEEP_IRCD_DIR") == nullptr) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

bool InspircdServer::start() {
    if (running()) {
        return true;
    }
    error_.clear();
    if (::access(kBinary, X_OK) != 0) {
        error_ = std::string(kBinary) + " is missing (install Debian's inspircd)";
        return false;
    }
    if (dir_.empty()) {
        std::string templ =
            (std::filesystem::temp_directory_path() / "confab-ircd-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) {
            error_ = "cannot make a temporary folder";
            return false;
        }
        dir_ = templ;
    }
    if (options_.tls && !makeCertificate()) {
        return false;
    }
    if (linkPassword_.empty()) {
        linkPassword_ =
            options_.linkTo != nullptr ? options_.linkTo->linkPassword() : RandomToken();
    }
    // When a port is taken InspIRCd keeps running without that listener; try others.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreePort();
        tlsPort_ = options_.tls ? FreePort() : 0;
        linkPort_ = options_.acceptLinksFrom.empty() ? 0 : FreePort();
        if (port_ == 0 || !writeConfig() || !spawn()) {
            stop();
            return false;
        }
        if (waitUntilReady(20s)) {
            return true;
        }
        stop();
        error_ += "\n--- log ---\n" + logText();
    }
    return false;
}

bool InspircdServer::makeCertificate() {
    if (std::filesystem::exists(certificatePath())) {
        return true;
    }
    bool ok = RunQuiet({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                        "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                        "-keyout", dir_ + "/key.pem", "-out", certificatePath()},
                       dir_ + "/openssl.log");
    if (!ok) {
        error_ = "openssl could not make a certificate: " + ReadFile(dir_ + "/openssl.log");
    }
    return ok;
}

bool InspircdServer::writeConfig() {
    std::ofstream c(dir_ + "/inspircd.conf");
    c << "<server name=\"" << options_.serverName << "\" description=\"Confab test server\" id=\""
      << options_.serverId << "\" network=\"ConfabTest\">\n"
      << "<admin name=\"Confab tests\" nick=\"admin\" email=\"admin@confab.invalid\">\n"
      << "<bind address=\"127.0.0.1\" port=\"" << port_ << "\" type=\"clients\">\n"
      << "<pid file=\"" << dir_ << "/inspircd.pid\">\n"
      << "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\""
      << dir_
      << "/inspircd.log\">\n"
      // No lookups leave the machine: no resolver but loopback, no ident, no host names.
      << "<dns server=\"127.0.0.1\" timeout=\"1\">\n"
      << "<files motd=\"" << dir_ << "/motd.txt\">\n";
    if (options_.defaultConnectClass) {
        c << "<connect name=\"main\" allow=\"*\" resolvehostnames=\"no\" useident=\"no\" "
             "localmax=\"1000\" globalmax=\"1000\" pingfreq=\""
          << options_.pingFrequencySeconds << "\">\n";
    } else {
        c << "<connect name=\"main\" allow=\"*\" resolvehostnames=\"no\" useident=\"no\" "
             "localmax=\"1000\" globalmax=\"1000\" limit=\"100000\" maxchans=\"1000\" "
             "threshold=\"1000000\" commandrate=\"100000000\" fakelag=\"no\" recvq=\"1M\" "
             "softsendq=\"10M\" hardsendq=\"100M\" pingfreq=\""
          << options_.pingFrequencySeconds << "\">\n";
    }
    c << "<module name=\"cap\">\n"
      << "<module name=\"ircv3\">\n"
      << "<module name=\"ircv3_ctctags\">\n"
      << "<module name=\"ircv3_servertime\">\n"
      // Nicknames of any bytes 128 to 255, first place included, so that Hangul works in
      // UTF-8 and CP949 alike; ASCII case-folds as usual.
      << "<module name=\"codepage\">\n"
      << "<codepage name=\"confab\">\n"
      << "<cpchars index=\"45\">\n"
      << "<cpchars begin=\"48\" end=\"57\">\n"
      << "<cpchars begin=\"65\" end=\"125\" front=\"yes\">\n"
      << "<cpchars begin=\"128\" end=\"255\" front=\"yes\">\n";
    for (int lower = 'a'; lower <= 'z'; ++lower) {
        c << "<cpcase lower=\"" << lower << "\" upper=\"" << lower - 32 << "\">\n";
    }
    if (options_.tls) {
        c << "<module name=\"ssl_gnutls\">\n"
          << "<sslprofile name=\"confab\" provider=\"gnutls\" certfile=\"" << certificatePath()
          << "\" keyfile=\"" << dir_ << "/key.pem\" requestclientcert=\"no\">\n"
          << "<bind address=\"127.0.0.1\" port=\"" << tlsPort_
          << "\" type=\"clients\" sslprofile=\"confab\">\n";
    }
    if (!options_.acceptLinksFrom.empty() || options_.linkTo != nullptr) {
        c << "<module name=\"spanningtree\">\n";
    }
    if (!options_.acceptLinksFrom.empty()) {
        c << "<bind address=\"127.0.0.1\" port=\"" << linkPort_ << "\" type=\"servers\">\n";
        for (const auto& name : options_.acceptLinksFrom) {
            c << "<link name=\"" << name << "\" ipaddr=\"127.0.0.1\" port=\"1\" "
              << "allowmask=\"127.0.0.0/8\" sendpass=\"" << linkPassword_ << "\" recvpass=\""
              << linkPassword_ << "\">\n";
        }
    }
    if (options_.linkTo != nullptr) {
        c << "<link name=\"" << options_.linkTo->options().serverName
          << "\" ipaddr=\"127.0.0.1\" port=\"" << options_.linkTo->linkPort()
          << "\" allowmask=\"127.0.0.0/8\" sendpass=\"" << linkPassword_ << "\" recvpass=\""
          << linkPassword_ << "\">\n"
          << "<autoconnect period=\"1\" server=\"" << options_.linkTo->options().serverName
          << "\">\n";
    }
    for (const auto& line : options_.extraConfig) {
        c << line << "\n";
    }
    std::ofstream(dir_ + "/motd.txt") << "Confab test server\n";
    c.flush();
    if (!c) {
        error_ = "cannot write the config into " + dir_;
        return false;
    }
    return true;
}

bool InspircdServer::spawn() {
    std::string config = "--config=" + dir_ + "/inspircd.conf";
    std::string out = dir_ + "/stdout.log";
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0) {
        // The server dies with the test binary, even when that crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) {
            ::_exit(1);
        }
        ::setpgid(0, 0);
        int log = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        int null = ::open("/dev/null", O_RDONLY);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        if (null >= 0) {
            ::dup2(null, 0);
        }
        ::execl(kBinary, kBinary, "--nofork", "--runasroot", config.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    pid_ = pid;
    return true;
}

bool InspircdServer::waitUntilReady(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "inspircd exited during start-up";
            return false;
        }
        RawIrcClient probe;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (probe.connect(host(), port_, 200ms)) {
            if (!probe.registerAs("probe" + RandomToken().substr(0, 6), left)) {
                error_ = "inspircd accepted but did not register a client";
                return false;
            }
            probe.sendLine("QUIT");
            if (options_.tls) {
                // The TLS listener is up once the plain one is: both come from one config.
                RawIrcClient tlsProbe;
                if (!tlsProbe.connect(host(), tlsPort_, 2s)) {
                    error_ = "the TLS listener is not up";
                    return false;
                }
            }
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    error_ = "inspircd does not listen on port " + std::to_string(port_);
    return false;
}

void InspircdServer::stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    auto deadline = Clock::now() + 5s;
    int status = 0;
    while (Clock::now() < deadline) {
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill();
}

void InspircdServer::kill() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::string InspircdServer::certificatePem() const {
    return ReadFile(certificatePath());
}

std::string InspircdServer::logText() const {
    return ReadFile(dir_ + "/stdout.log") + ReadFile(dir_ + "/inspircd.log");
}

bool InspircdServer::waitForLink(const std::string& serverName, std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    RawIrcClient c;
    if (!c.connect(host(), port_) || !c.registerAs("linkcheck" + RandomToken().substr(0, 4))) {
        return false;
    }
    while (Clock::now() < deadline) {
        c.sendLine("LINKS");
        bool found = false;
        while (auto line = c.readLine(2s)) {
            if (line->find(" 364 ") != std::string::npos &&
                line->find(" " + serverName + " ") != std::string::npos) {
                found = true;
            }
            if (line->find(" 365 ") != std::string::npos) {
                break;
            }
        }
        if (found) {
            c.sendLine("QUIT");
            return true;
        }
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

InspircdServer& InspircdServer::Shared() {
    static InspircdServer server;
    static bool started = [] {
        if (!server.start()) {
            return false;
        }
        return true;
    }();
    (void)started;
    return server;
}

RawIrcClient::~RawIrcClient() {
    close();
}

bool RawIrcClient::connect(const std::string& host, std::uint16_t port,
                           std::chrono::milliseconds timeout) {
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
        if (errno != EINPROGRESS) {
            close();
            return false;
        }
        pollfd p{fd_, POLLOUT, 0};
        int err = 0;
        socklen_t len = sizeof err;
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
        if (auto end = buffer_.find('\n'); end != std::string::npos) {
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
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
        int r = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (r <= 0) {
            return std::nullopt;
        }
        char chunk[4096];
        ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            peerClosed_ = true;
        } else if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
}

std::optional<std::string> RawIrcClient::waitFor(const std::string& text,
                                                 std::chrono::milliseconds timeout) {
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
    return waitFor(" 001 ", timeout).has_value();
}

}  // namespace confab::test
