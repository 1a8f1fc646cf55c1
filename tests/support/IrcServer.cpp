/*
 * Runs a real IRC server as a child process, from its temporary folder to its end. start() makes
 * the folder, calls the subclass's prepare(), then tries up to five times to choose ports, write
 * the config, spawn the process and register a probe client; restart() does the same on the ports
 * it already has. pid_ is positive while there is a child to signal and reap, and a failing step
 * leaves its text in error_. The static helpers at the end find ports, package files and the owner
 * of a listening socket.
 */
#include "tests/support/IrcServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "tests/support/HybridServer.h"
#include "tests/support/InspircdServer.h"
#include "tests/support/NgircdServer.h"

namespace confab::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Where scripts/setup.sh unpacks a package that cannot be installed beside the others.
std::string UnpackRoot(const std::string& package) {
    // An unset variable and an empty one count the same, so an empty setting falls through to the
    // next choice.
    if (const char* dir = std::getenv("CONFAB_SERVERS_DIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/" + package;
    }
    std::string cache;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0') {
        cache = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        cache = std::string(home) + "/.cache";
    } else {
        cache = "/tmp/.cache";
    }
    // With just HOME=/home/t set, package "p" gives /home/t/.cache/confab/servers/p.
    return cache + "/confab/servers/" + package;
}

// In a forked child: output into the log, input from nothing. System calls only.
void RedirectOutput(const char* logPath) {
    // The file is opened for appending, so the output of earlier attempts stays in the log. When
    // an open fails, the descriptors remain as they were inherited.
    int log = ::open(logPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
    int null = ::open("/dev/null", O_RDONLY);
    if (log >= 0) {
        ::dup2(log, 1);
        ::dup2(log, 2);
    }
    if (null >= 0) {
        ::dup2(null, 0);
    }
}

}  // namespace

const char* KindName(ServerKind kind) {
    switch (kind) {
        case ServerKind::Inspircd:
            return "InspIRCd";
        case ServerKind::Ngircd:
            return "ngIRCd";
        case ServerKind::Hybrid:
            return "Hybrid";
    }
    return "?";
}

// The operator password belongs to the object, not to one run, so it still holds after a
// restart().
IrcServer::IrcServer(ServerKind kind) : operPassword_(RandomToken()), kind_(kind) {}

// The process has to be gone before its folder is removed. Setting CONFAB_KEEP_IRCD_DIR, to any
// value, keeps the folder for a look at the config and logs.
IrcServer::~IrcServer() {
    stop();
    if (!dir_.empty() && std::getenv("CONFAB_KEEP_IRCD_DIR") == nullptr) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

bool IrcServer::start() {
    if (running()) {
        return true;
    }
    error_.clear();
    // The folder is made once and used again when a stopped server is started anew.
    if (dir_.empty()) {
        std::string templ =
            (std::filesystem::temp_directory_path() / "confab-ircd-XXXXXX").string();
        // mkdtemp() replaces the X's in templ itself, so templ holds the real path afterwards.
        if (::mkdtemp(templ.data()) == nullptr) {
            error_ = "cannot make a temporary folder";
            return false;
        }
        dir_ = templ;
    }
    if (!prepare()) {
        return false;
    }
    // When a port is taken a server may keep running without that listener; try others.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Ports are chosen anew for each attempt, so the config has to be written again after
        // them.
        choosePorts();
        // A missing port, an unwritable config or a failed spawn would fail the same way again, so
        // these end the loop; only a server that does not become ready is worth another try.
        if (port_ == 0 || !writeConfig() || !spawn()) {
            stop();
            return false;
        }
        if (waitUntilReady(20s) && readyExtra()) {
            return true;
        }
        stop();
        // Taken after stop(), so that the log includes what the server printed on its way out.
        error_ += "\n--- log ---\n" + logText();
    }
    return false;
}

// Comes back on the same ports, so that clients can reconnect to the address they know. prepare()
// is not run again, and a server that never had a port goes through start() instead.
bool IrcServer::restart() {
    if (running()) {
        return true;
    }
    if (port_ == 0) {
        return start();
    }
    error_.clear();
    // The old listener may take a moment to let go of the port.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!writeConfig() || !spawn()) {
            stop();
            return false;
        }
        if (waitUntilReady(20s) && readyExtra()) {
            return true;
        }
        stop();
        error_ += "\n--- log ---\n" + logText();
        // Unlike start(), which moves to other ports, this has to wait for the old one.
        std::this_thread::sleep_for(200ms);
    }
    return false;
}

bool IrcServer::writeFile(const std::string& name, const std::string& text) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the check brings out errors that would otherwise show up at close, such as a
    // full disk.
    out.flush();
    if (!out) {
        error_ = "cannot write " + name + " into " + dir_;
        return false;
    }
    return true;
}

// Everything the child needs is worked out before the fork: arguments, user ids, paths and the
// resolver file. After it the child may not allocate memory, because another thread of the test
// could have held the allocator's lock.
bool IrcServer::spawn() {
    std::vector<std::string> argv = commandLine();
    // Checked here to give a readable message; in the child a failed exec shows as no more than
    // exit status 127.
    if (argv.empty() || ::access(argv[0].c_str(), X_OK) != 0) {
        error_ = (argv.empty() ? std::string("no server binary") : argv[0] + " is missing") +
                 " (bash scripts/setup.sh installs the servers)";
        return false;
    }
    std::vector<char*> args;
    // args points into the strings of argv, so argv must stay alive and unchanged until the exec.
    for (auto& a : argv) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);

    const bool root = ::geteuid() == 0;
    const bool dropRoot = root && runsAsNobody();
    uid_t uid = NobodyUid();
    gid_t gid = NobodyGid();
    if (dropRoot) {
        std::error_code ec;
        // Root wrote these files, and mkdtemp() gives a folder that only its owner can enter, so
        // the server could not read its config as nobody. Failures on single entries are passed
        // over; the folder itself must change hands.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ec)) {
            (void)::chown(entry.path().c_str(), uid, gid);
        }
        if (::chown(dir_.c_str(), uid, gid) != 0) {
            error_ = "cannot hand " + dir_ + " to nobody";
            return false;
        }
    }
    std::string resolver = resolverConfig();
    // Mounting over /etc/resolv.conf takes root, so other users keep the system's resolver
    // whatever the subclass returns.
    const bool ownResolver = root && !resolver.empty();
    std::string resolverPath = dir_ + "/resolv.conf";
    if (ownResolver && !writeFile("resolv.conf", resolver)) {
        return false;
    }
    std::string out = dir_ + "/stdout.log";
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    // A process group of its own keeps a Ctrl-C at the terminal, meant for the test binary, from
    // reaching the server directly.
    if (pid == 0) {
        // Only system calls from here to exec: the test process has other threads.
        ::setpgid(0, 0);
        // No core files in the test's folder (InspIRCd 3.15 can crash on its way out).
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        // Has to come before the change of user, which gives up the right to mount. Exit status
        // 126 is the sign waitUntilReady() looks for to explain a failure in here.
        if (ownResolver) {
            // A mount namespace of its own, where the resolver file is this server's.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(resolverPath.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) != 0) {
                ::_exit(126);
            }
        }
        // The order matters: groups first, then group id, user id last, because after setuid() the
        // process may no longer change the others.
        if (dropRoot &&
            (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)) {
            ::_exit(126);
        }
        // The server dies with the test binary, even when that crashes. Set after the change
        // of user, which clears it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl() took effect, no death signal would come any more; a
        // changed parent pid gives that case away.
        if (::getppid() != parent) {
            ::_exit(1);
        }
        RedirectOutput(out.c_str());
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    pid_ = pid;
    return true;
}

// Ready means that a client could register and that the child itself holds all the listening
// ports. Each round first looks for an early exit, then for a stranger on the port, then tries a
// connection.
bool IrcServer::waitUntilReady(std::chrono::milliseconds timeout) {
    auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        int status = 0;
        // waitpid() has reaped the child, so pid_ is cleared at once; a later stop() then cannot
        // signal a process that was given the same number.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = std::string(KindName(kind_)) + " exited during start-up (status " +
                     std::to_string(status) + ")";
            if (WIFEXITED(status) && WEXITSTATUS(status) == 126) {
                error_ += ": no mount namespace for its resolver file, or no change to nobody";
            }
            return false;
        }
        // A port taken between FreePort and the server's bind: the server may run on
        // without it, and whoever has it (another test's server) must not pass for ours.
        if (ListenerOn(port_, pid_) == Listener::Other) {
            error_ = "port " + std::to_string(port_) + " was taken by another process";
            return false;
        }
        RawIrcClient probe;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A refused connection just means that the server is still starting. Once connected, the
        // client gets all the time that is left to register, and failing that ends the wait.
        if (probe.connect(host(), port_, 200ms)) {
            if (!probe.registerAs("probe" + RandomToken().substr(0, 6), left)) {
                error_ = std::string(KindName(kind_)) + " accepted but did not register a client";
                return false;
            }
            probe.sendLine("QUIT");
            // Stricter than the check above: by now a port without a listener counts as a failure
            // too, not just one held by another process.
            for (std::uint16_t port : listenPorts()) {
                if (ListenerOn(port, pid_) != Listener::Process) {
                    error_ = std::string(KindName(kind_)) + " does not listen on port " +
                             std::to_string(port) + " itself: another process took it";
                    return false;
                }
            }
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    error_ = std::string(KindName(kind_)) + " does not listen on port " + std::to_string(port_);
    return false;
}

// Asks with SIGTERM and polls for up to 5 seconds, then falls back on kill(). With no child it
// does nothing, so the destructors can call it again.
void IrcServer::stop() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    ::kill(pid_, SIGCONT);  // a paused server too
    auto deadline = Clock::now() + 5s;
    int status = 0;
    while (Clock::now() < deadline) {
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        // ECHILD means that the child has already been reaped elsewhere, so there is nothing left
        // to wait for.
        if (r == pid_ || (r < 0 && errno == ECHILD)) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    kill();
}

void IrcServer::kill() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGKILL);
    int status = 0;
    // Waits without a limit, since SIGKILL cannot be caught and works on a paused process too;
    // only an interrupted wait is repeated.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

// The sockets stay open while the process is stopped, so clients see a server that falls silent,
// not a closed connection.
void IrcServer::pause() {
    if (pid_ > 0) {
        ::kill(pid_, SIGSTOP);
    }
}

std::string IrcServer::logText() const {
    return ReadFile(dir_ + "/stdout.log");
}

// One server per kind for the whole test binary, started on first use. The result of start() is
// not reported, so a test has to ask the server whether it runs.
IrcServer& IrcServer::Shared(ServerKind kind) {
    switch (kind) {
        case ServerKind::Inspircd:
            return InspircdServer::Shared();
        case ServerKind::Ngircd: {
            static NgircdServer server;
            static bool started = server.start();
            (void)started;
            return server;
        }
        case ServerKind::Hybrid: {
            static HybridServer server;
            static bool started = server.start();
            (void)started;
            return server;
        }
    }
    // Reached just for a value outside the enum.
    return InspircdServer::Shared();
}

uid_t IrcServer::NobodyUid() {
    const passwd* pw = ::getpwnam("nobody");
    return pw != nullptr ? pw->pw_uid : 65534;
}

gid_t IrcServer::NobodyGid() {
    const passwd* pw = ::getpwnam("nobody");
    return pw != nullptr ? pw->pw_gid : 65534;
}

// The server comes back unstarted and belongs to the caller. InspIRCd leaves the switch by break
// and shares the last return.
std::unique_ptr<IrcServer> IrcServer::Make(ServerKind kind, Limits limits) {
    const bool defaults = limits == Limits::ServerDefaults;
    switch (kind) {
        case ServerKind::Ngircd:
            return std::make_unique<NgircdServer>(defaults);
        case ServerKind::Hybrid:
            return std::make_unique<HybridServer>(defaults);
        case ServerKind::Inspircd:
            break;
    }
    return std::make_unique<InspircdServer>(InspircdOptions{.defaultConnectClass = defaults});
}

// The installed file wins over the unpacked one. For ircd-hybrid, /usr/sbin/ircd-hybrid is also
// looked for as <unpack root>/usr/sbin/ircd-hybrid. When neither exists the installed path is
// returned, so spawn() names it in its error.
std::string IrcServer::PackageFile(const std::string& package, const std::string& path) {
    if (::access(path.c_str(), F_OK) == 0) {
        return path;
    }
    std::string unpacked = UnpackRoot(package) + path;
    return ::access(unpacked.c_str(), F_OK) == 0 ? unpacked : path;
}

// Binding to port 0 makes the kernel pick a free port. It is let go again before the return, so
// another process can take it before the server binds; waitUntilReady() watches for that. 0 means
// failure.
std::uint16_t IrcServer::FreePort() {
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

// Says whether nobody listens on the port, this process does, or some other one, by matching the
// inodes of listening sockets with the process's open descriptors.
IrcServer::Listener IrcServer::ListenerOn(std::uint16_t port, pid_t pid) {
    // The listening sockets on the port, by inode, from the kernel's socket tables.
    std::set<std::string> inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeouts,
                inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeouts >> inode;
            // The local address ends in the port in hex: "0100007F:1A0B" is port 6667.
            const std::size_t colon = local.rfind(':');
            constexpr const char* kListening = "0A";
            if (fields && state == kListening && colon != std::string::npos &&
                std::strtoul(local.c_str() + colon + 1, nullptr, 16) == port) {
                // Written the way a descriptor's link under /proc/<pid>/fd reads, so the two can
                // be compared as plain strings.
                inodes.insert("socket:[" + inode + "]");
            }
        }
    }
    if (inodes.empty()) {
        return Listener::None;
    }
    std::error_code ec;
    std::filesystem::directory_iterator fds("/proc/" + std::to_string(pid) + "/fd", ec);
    if (ec) {
        return Listener::Process;  // its descriptors cannot be read here: nothing to hold
    }
    for (const auto& fd : fds) {
        // A descriptor may be closed while the folder is being read; its link then fails and is
        // skipped.
        std::error_code linkError;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), linkError);
        if (!linkError && inodes.count(target.string()) > 0) {
            return Listener::Process;
        }
    }
    return Listener::Other;
}

// Four random numbers in hex, run together without padding: a 10 adds "a", not "0000000a". The
// length thus varies, from 4 characters to 32 with 32-bit values.
std::string IrcServer::RandomToken() {
    std::random_device rd;
    std::ostringstream s;
    for (int i = 0; i < 4; ++i) {
        s << std::hex << rd();
    }
    return s.str();
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string IrcServer::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a command to its end, with no time limit, its output going to logPath. execvp() searches
// PATH, so a bare name such as "openssl" will do. Death by a signal counts as failure, like any
// exit status but 0.
bool IrcServer::RunQuiet(const std::vector<std::string>& argv, const std::string& logPath) {
    pid_t pid = ::fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        RedirectOutput(logPath.c_str());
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

}  // namespace confab::test
