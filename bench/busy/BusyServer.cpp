/*
 * Each connection gets its own thread, and that thread's Serve loop both answers the client's
 * commands and drives the timed round. The client's signs (a PONG token, "PRIVMSG #room :ready",
 * LIST, JOIN, QUIT) move a connection from login to join to round, and the state of that round
 * lives in locals of Serve, so connections do not disturb one another. What they share is the
 * constant configuration, the lists under mutex_, and report_, which is called from several
 * threads without a lock and so must do its own locking. RawRoomClient plays the other end of the
 * same exchange and depends on the tokens welcome, ready and end.
 */
#include "bench/busy/BusyServer.h"

#include <dirent.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "bench/support/LoopbackIrc.h"

namespace benchbusy {

namespace {

using Clock = std::chrono::steady_clock;
using benchirc::Argument;
using benchirc::Command;
using benchirc::WriteAll;

constexpr int kTalkers = 50;
// Used twice: between the join and "PING :ready", and in History between the ready sign and the
// burst.
constexpr auto kSettle = std::chrono::seconds(1);
const char* const kColours[] = {"red", "blue", "green", "magenta", "cyan", "yellow"};
const std::string kServer = ":bench.server ";

// Wall-clock seconds, so that reports can be compared with times taken in other processes. Round
// lengths use the steady Clock instead, which does not jump when the system time is set.
double Epoch() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Fixed(double v, int digits) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

// CPU time of every thread of a process, in seconds; nullopt when it cannot be read.
std::optional<double> CpuOf(int pid) {
    // Linux keeps one folder per live thread here. The first number in a thread's schedstat is its
    // time on a CPU in nanoseconds, so the sum covers the threads that exist at the moment of the
    // call.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = ::opendir(tasks.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    double ns = 0;
    while (dirent* e = ::readdir(dir)) {
        if (e->d_name[0] == '.') {
            continue;
        }
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        double onCpu = 0;
        // A thread that ends between the readdir and this read leaves nothing to parse and simply
        // adds nothing.
        if (in >> onCpu) {
            ns += onCpu;
        }
    }
    ::closedir(dir);
    return ns / 1e9;
}

// Members and the QUIT burst both take their names from here, so that member i of the list is the
// one that quits as line i: 42 gives "m00042".
std::string MemberName(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "m%05d", i);
    return b;
}

std::string BurstText(int i) {
    return "안녕하세요 여러분, 오늘 회의는 세 시에 시작합니다. 늦지 마세요 #" + std::to_string(i);
}

bool BurstColoured(int i) {
    return i % 5 == 0;
}

}  // namespace

// The match is exact and case-sensitive, and *out is left untouched when the word is unknown.
bool ParseScenario(const std::string& word, Scenario* out) {
    const std::pair<const char*, Scenario> kWords[] = {{"busy", Scenario::Busy},
                                                       {"history", Scenario::History},
                                                       {"names", Scenario::Names},
                                                       {"quits", Scenario::Quits}};
    for (const auto& [name, scenario] : kWords) {
        if (word == name) {
            *out = scenario;
            return true;
        }
    }
    return false;
}

BusyServer::BusyServer(Scenario scenario, int count, std::string pidDir, Report report)
    : scenario_(scenario), count_(count), pidDir_(std::move(pidDir)), report_(std::move(report)) {}

// The order matters. The shutdown wakes the acceptor from a blocking accept, and joining it first
// guarantees that no further client is added while the lists below are walked.
BusyServer::~BusyServer() {
    stop_ = true;
    if (listen_ >= 0) {
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
    }
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // This makes a blocked poll and recv in Serve return, so each client thread leaves its
        // loop and closes its own descriptor.
        for (int fd : clientFds_) {
            ::shutdown(fd, SHUT_RDWR);
        }
    }
    // No lock is needed here, as the acceptor, which alone appends to clients_, has ended.
    for (auto& t : clients_) {
        t.join();
    }
}

bool BusyServer::Start(std::uint16_t port) {
    listen_ = benchirc::Listen(port, &port_);
    if (listen_ < 0) {
        return false;
    }
    // Started last, when listen_ and port_ are set, because the thread reads listen_ without a
    // lock. After a failed Start there is no thread, and the destructor skips the join.
    acceptor_ = std::thread([this] { Accept(); });
    return true;
}

void BusyServer::Accept() {
    while (!stop_) {
        int fd = ::accept(listen_, nullptr, nullptr);
        // The destructor's shutdown ends the thread through this return; any other accept error
        // ends accepting too.
        if (fd < 0) {
            return;
        }
        benchirc::NoDelay(fd);
        std::lock_guard<std::mutex> lock(mutex_);
        clientFds_.push_back(fd);
        // The thread object stays in clients_ after its connection has ended and is joined in the
        // destructor.
        clients_.emplace_back([this, fd] { Serve(fd); });
    }
}

// The members other than the client: 50 talkers, or count members with a few hosts and
// voices among them.
std::string BusyServer::Members() const {
    std::string out;
    const bool many = scenario_ == Scenario::Names || scenario_ == Scenario::Quits;
    const int n = many ? count_ : kTalkers;
    for (int i = 0; i < n; ++i) {
        if (many) {
            // With 200 members, m00000 and m00100 get "@", m00050 and m00150 get "+", and the rest
            // no sign.
            out.append(i % 100 == 0 ? "@" : i % 50 == 0 ? "+" : "").append(MemberName(i));
        } else {
            // u0 to u49, the same names that the burst uses as senders.
            out.append("u").append(std::to_string(i));
        }
        out.append(" ");
    }
    // The list ends in a space, which the JOIN answer relies on when it appends the nickname
    // directly.
    return out;
}

void BusyServer::Serve(int fd) {
    benchirc::Lines lines;
    std::string nick = "*";
    bool confab = false;
    bool joined = false;
    bool inRound = false;
    std::optional<Clock::time_point> readyDue;  // when "PING :ready" goes out
    std::optional<Clock::time_point> burstDue;  // when the burst goes out
    Clock::time_point started;
    std::optional<double> cpuStart;
    char chunk[65536];

    // The file may be written after the client has connected, so this retries for about two
    // seconds (200 times 10 ms). An empty or half-written file that yields no positive number
    // counts as not there yet. The result is 0 without a folder or after the last try.
    auto pid = [&]() -> int {
        if (pidDir_.empty()) {
            return 0;
        }
        for (int tries = 0; tries < 200; ++tries) {
            std::ifstream in(pidDir_ + "/pid-" + nick);
            int p = 0;
            if (in >> p && p > 0) {
                return p;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    };
    auto begin = [&] {
        inRound = true;
        // The wait for the pid file and the first CPU reading come before the clock starts, so
        // neither lengthens the round.
        const int p = pid();
        cpuStart = p > 0 ? CpuOf(p) : std::nullopt;
        started = Clock::now();
    };
    auto finish = [&] {
        // A sign that arrives outside a round, such as a QUIT before the ready sign, reports
        // nothing.
        if (!inRound) {
            return;
        }
        inRound = false;
        const double secs = std::chrono::duration<double>(Clock::now() - started).count();
        // Stays -1 in the report when the CPU time could not be read at either end of the round.
        double cpu = -1;
        if (cpuStart) {
            if (auto now = CpuOf(pid())) {
                cpu = *now - *cpuStart;
            }
        }
        report_("round " + nick + " " + Fixed(secs, 6) + " " + Fixed(cpu, 6));
    };
    auto endMark = [&] { return confab ? std::string() : std::string("PING :end\r\n"); };
    auto burst = [&] {
        // The clock starts before the text is put together, so building it counts towards the
        // round.
        begin();
        std::string out;
        out.reserve(static_cast<std::size_t>(count_) * 120);
        // Appended piece by piece: GCC 12 warns wrongly of overlaps in chains of +.
        for (int i = 0; i < count_; ++i) {
            if (scenario_ == Scenario::Quits) {
                out.append(":").append(MemberName(i)).append("!u@bench QUIT :bye\r\n");
                continue;
            }
            out.append(":u")
                .append(std::to_string(i % kTalkers))
                .append("!u@bench PRIVMSG #room :");
            if (BurstColoured(i)) {
                out.append("/").append(kColours[(i / 5) % 6]).append(" ");
            }
            out.append(BurstText(i)).append("\r\n");
        }
        // The mark goes out behind the last line, so a client that handles its input in order
        // answers it after the whole burst. For Confab it is empty, since its QUIT ends the round.
        WriteAll(fd, out + endMark());
    };
    auto ready = [&] {
        report_("ready " + nick + " " + Fixed(Epoch(), 6));
        if (scenario_ == Scenario::History) {
            burstDue = Clock::now() + kSettle;
        } else {
            burst();
        }
    };

    for (;;) {
        // -1 lets poll wait without limit; otherwise the nearest due time wins. With 900 ms and
        // 400 ms left the result is 400, and an overdue time gives 0. Fractions are cut off, so
        // with 0.6 ms left poll returns at once and the loop turns until the time has come.
        int timeout = -1;
        for (const auto& due : {readyDue, burstDue}) {
            if (due) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(*due - Clock::now());
                timeout = std::max(
                    0, std::min(timeout < 0 ? INT32_MAX : timeout, static_cast<int>(left.count())));
            }
        }
        pollfd p{fd, POLLIN, 0};
        const int polled = ::poll(&p, 1, timeout);
        // Checked against the clock rather than for a poll timeout, so that incoming data cannot
        // hold a due sign back.
        if (readyDue && Clock::now() >= *readyDue) {
            readyDue.reset();
            WriteAll(fd, "PING :ready\r\n");
        }
        if (burstDue && Clock::now() >= *burstDue) {
            burstDue.reset();
            burst();
        }
        if (polled <= 0) {
            continue;
        }
        benchirc::QuickAck(fd);
        ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        benchirc::QuickAck(fd);
        lines.Add(chunk, static_cast<std::size_t>(n));
        while (auto line = lines.Next()) {
            const std::string command = Command(*line);
            const std::string arg = Argument(*line);
            if (command == "CAP" && line->find(" LS") != std::string::npos) {
                WriteAll(fd, kServer + "CAP * LS :\r\n");
            } else if (command == "NICK") {
                // Must come before USER, because the answer to USER depends on whether the name
                // marks Confab.
                nick = arg;
                confab = nick.rfind("confab", 0) == 0;
            } else if (command == "USER") {
                // Confab's sign is its LIST: a PONG would take a place in its output pace.
                WriteAll(fd, benchirc::Welcome(nick) + (confab ? "" : "PING :welcome\r\n"));
            } else if (command == "PING") {
                WriteAll(fd, kServer + "PONG bench.server :" + arg + "\r\n");
            } else if (command == "PONG" && arg == "welcome") {
                report_("login " + nick + " " + Fixed(Epoch(), 6));
            } else if (command == "PONG" && arg == "ready" && !confab && joined) {
                ready();
            } else if (command == "PONG" && arg == "end") {
                finish();
            } else if (command == "LIST") {
                report_("list " + nick + " " + Fixed(Epoch(), 6));
                WriteAll(fd, kServer + "322 " + nick + " #room 51 :[+nt] the busy room\r\n" +
                                 kServer + "323 " + nick + " :End of channel list.\r\n");
            } else if (command == "JOIN" && arg == "#room" && !joined) {
                joined = true;
                if (scenario_ == Scenario::Names) {
                    begin();
                }
                std::string out = ":" + nick + "!u@bench JOIN :#room\r\n" + kServer + "332 " +
                                  nick + " #room :the busy room\r\n";
                // NAMES in lines of about 400 bytes, the client last.
                const std::string head = kServer + "353 " + nick + " = #room :";
                // The pieces are cut at the last space within 400 bytes, and that space is
                // skipped. In a long Names list the first piece ends with m00056 at byte 400, and
                // the next starts at 401. The 50 talkers take 190 bytes and fit in one line with a
                // short nickname.
                std::string names = Members() + nick;
                std::size_t at = 0;
                while (at < names.size()) {
                    std::size_t end = std::min(names.size(), at + 400);
                    end = end < names.size() ? names.rfind(' ', end) : end;
                    out += head + names.substr(at, end - at) + "\r\n";
                    at = end + 1;
                }
                out += kServer + "366 " + nick + " #room :End of /NAMES list.\r\n";
                if (scenario_ == Scenario::Names) {
                    out += endMark();
                } else if (!confab) {
                    readyDue = Clock::now() + kSettle;
                }
                WriteAll(fd, out);
            } else if (command == "MODE" && arg == "#room") {
                const bool bans = line->find(" b") != std::string::npos;
                WriteAll(fd, bans ? kServer + "368 " + nick + " #room :End of channel ban list\r\n"
                                  : kServer + "324 " + nick + " #room +nt\r\n");
            } else if (command == "WHO") {
                std::string out;
                if (arg == "#room") {
                    std::istringstream members(Members());
                    std::string m;
                    while (members >> m) {
                        // The status sign belongs to NAMES; here the bare nickname is wanted, so
                        // "@m00100" becomes "m00100".
                        if (m[0] == '@' || m[0] == '+') {
                            m.erase(0, 1);
                        }
                        out += kServer + "352 " + nick + " #room u bench bench.server " + m +
                               " H :0 " + m + "\r\n";
                    }
                }
                WriteAll(fd, out + kServer + "315 " + nick + " " + arg + " :End of /WHO list.\r\n");
            } else if (command == "PRIVMSG" && confab && joined &&
                       line->find(":ready") != std::string::npos) {
                ready();
            } else if (command == "QUIT") {
                // Other clients end their round with the PONG to the end mark, so if one quits
                // earlier its round is not reported.
                if (confab) {
                    finish();
                }
                WriteAll(fd, "ERROR :Closing link\r\n");
                ::shutdown(fd, SHUT_RDWR);
            }
        }
    }
    ::close(fd);
}

bool RawRoomClient(std::uint16_t port, const std::string& nick) {
    int s = benchirc::Connect(port);
    if (s < 0) {
        return false;
    }
    WriteAll(s, "NICK " + nick + "\r\nUSER " + nick + " 0 * :raw\r\n");
    benchirc::Lines lines;
    char chunk[65536];
    bool ok = false;
    // Ends with true once the end mark has been answered, and with false if the connection closes
    // or fails before that.
    while (!ok) {
        ssize_t n = ::recv(s, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        lines.Add(chunk, static_cast<std::size_t>(n));
        while (auto line = lines.Next()) {
            if (line->rfind("PING ", 0) != 0) {
                continue;
            }
            const std::string token = Argument(*line);
            // The PONG goes first, so the server reports the login before it handles the JOIN.
            WriteAll(s, "PONG :" + token + "\r\n");
            if (token == "welcome") {
                WriteAll(s, "JOIN #room\r\n");
            } else if (token == "end") {
                ok = true;
            }
        }
    }
    WriteAll(s, "QUIT\r\n");
    pollfd p{s, POLLIN, 0};
    // Reads on until the server closes or stays silent for two seconds. Closing a socket with
    // unread data would reset the connection, and the QUIT could be lost.
    while (::poll(&p, 1, 2000) > 0 && ::recv(s, chunk, sizeof chunk, 0) > 0) {
    }
    ::close(s);
    return ok;
}

}  // namespace benchbusy
