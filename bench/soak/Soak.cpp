/*
 * Runs a chat server, an observer and a set of host processes against each other, kills server and
 * hosts at random moments, and judges what became of the lines said. Run sets everything up and
 * then leaves the work to timers on the Qt event loop, which share the ledger, the statistics and
 * m_ending. BeginEnd starts the closing sequence: Drain waits for open lines, FinalDumps collects
 * the last word of each host, and Stop shuts the processes down. Report then turns the account
 * into the exit code that Run returns.
 */
#include "bench/soak/Soak.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/support/InspircdServer.h"

namespace soak {

namespace {

using Clock = std::chrono::steady_clock;

// The only thing the signal handlers touch; a timer in Run looks at it and does the actual ending.
std::atomic<bool> g_interrupted{false};

constexpr std::size_t kJudgedSamples = 10;

// Zero point of Now(), fixed at program start and thus before Run is called. The steady clock
// keeps differences right when the system time is changed.
const Clock::time_point kStart = Clock::now();

const std::vector<RoomPlan> kRooms = {
    {"한강", "", "강바람"}, {"별빛 광장", "", "밤하늘"}, {"남산", "nam1", "비밀 이야기"},
    {"바다", "", "파도"},   {"숲속", "sup2", "조용히"},  {"soak 라운지", "", "lounge"},
};

std::string Minutes(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f min", seconds / 60);
    return buf;
}

}  // namespace

Soak::Soak(SoakOptions options) : m_options(std::move(options)), m_random(m_options.seed) {}

Soak::~Soak() = default;

double Soak::Now() const {
    return std::chrono::duration<double>(Clock::now() - kStart).count();
}

// Every random moment in this class comes from m_random, seeded from the options. The callers here
// treat the range as seconds and multiply by 1000 for the timers.
double Soak::Uniform(std::pair<double, double> range) {
    return std::uniform_real_distribution<double>(range.first, range.second)(m_random);
}

// A negative option means that the warm-up is derived: a quarter of the run, at most three
// minutes. A run of 8 minutes gives 120 s, and one of 20 minutes would give 300 s and is cut to
// 180 s.
double Soak::Warmup() const {
    if (m_options.warmupSeconds >= 0) {
        return m_options.warmupSeconds;
    }
    return std::min(180.0, m_options.minutes * 60 / 4);
}

// Returns 2 when the work folder or the server cannot be set up; otherwise the code that Stop
// hands to the event loop, 0 for a pass and 1 for a failure.
int Soak::Run() {
    std::string templ = (std::filesystem::temp_directory_path() / "confab-soak.XXXXXX").string();
    // mkdtemp replaces the X's in templ itself, so templ holds the real folder name afterwards.
    if (::mkdtemp(templ.data()) == nullptr) {
        std::cerr << "soak: cannot make a work folder\n";
        return 2;
    }
    m_dir = templ;
    confab::test::InspircdOptions server;
    server.defaultConnectClass = m_options.serverFloodLimits;
    m_server = std::make_unique<confab::test::InspircdServer>(server);
    if (!m_server->start()) {
        std::cerr << "soak: the server did not start: " << m_server->lastError() << "\n";
        return 2;
    }
    const std::string address = "127.0.0.1:" + std::to_string(m_server->port());
    std::cout << "soak: " << m_options.minutes << " minutes, " << m_options.hosts
              << " hosts on InspIRCd at " << address
              << (m_options.serverFloodLimits ? " (its own flood limits)" : " (high flood limits)")
              << ", seed " << m_options.seed << ", work folder " << m_dir << std::endl;

    // The observer knows rooms by wire name, so the plan is keyed that way here, with the password
    // as the join key.
    std::map<std::string, std::string> keys;
    for (const RoomPlan& r : kRooms) {
        keys[r.Wire()] = r.password;
    }
    m_observer = std::make_unique<Observer>(m_ledger, keys, [this] { return Now(); });
    m_observer->SetServer(m_server->port());
    m_observer->LogTo(m_dir + "/observer.log");
    // The timers belong to qApp, and their callbacks use this object, so it has to outlive the
    // event loop started below.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [this] { m_observer->Poll(); });
    poll->start(20);

    for (int i = 1; i <= m_options.hosts; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "host-%02d", i);
        HostDriver::Setup setup;
        setup.index = i;
        setup.hostBinary = m_options.hostBinary;
        setup.server = address;
        setup.workDir = m_dir + "/" + name;
        setup.registry = m_dir + "/registry.db";
        setup.rooms = kRooms;
        // Gives each host its own repeatable random sequence: with seed 1, host 3 gets 7919 + 3 =
        // 7922.
        setup.seed = m_options.seed * 7919u + static_cast<unsigned>(i);
        m_hosts.push_back(std::make_unique<HostDriver>(setup, m_ledger, *m_observer, m_stats,
                                                       [this] { return Now(); }));
        // One after another, as people come: the first registers the modules.
        QTimer::singleShot((i - 1) * 700 + (i > 1 ? 1500 : 0),
                           [h = m_hosts.back().get()] { h->Start(); });
    }

    // Single shots, not repeating timers: RestartServer and KillHost each draw a new delay for the
    // next kill.
    QTimer::singleShot(static_cast<int>(Uniform(m_options.serverKills) * 1000),
                       [this] { KillServer(); });
    QTimer::singleShot(static_cast<int>(Uniform(m_options.hostKills) * 1000),
                       [this] { KillHost(); });
    auto* memory = new QTimer(qApp);
    QObject::connect(memory, &QTimer::timeout, [this] { SampleMemory(); });
    memory->start(static_cast<int>(m_options.rssEverySeconds * 1000));
    // An early sample, so that the series need not wait for the first full sampling interval.
    QTimer::singleShot(10000, [this] { SampleMemory(); });
    auto* progress = new QTimer(qApp);
    QObject::connect(progress, &QTimer::timeout, [this] { Progress(); });
    progress->start(60000);
    QTimer::singleShot(static_cast<int>(m_options.minutes * 60 * 1000), [this] { BeginEnd(); });

    // A signal may arrive in the middle of any code, where neither Qt nor a stream may be used, so
    // the handlers set the flag and nothing else.
    std::signal(SIGINT, [](int) { g_interrupted = true; });
    std::signal(SIGTERM, [](int) { g_interrupted = true; });
    auto* interrupt = new QTimer(qApp);
    QObject::connect(interrupt, &QTimer::timeout, [this] {
        if (g_interrupted && !m_ending) {
            std::cout << "soak: interrupted, ending now" << std::endl;
            BeginEnd();
        }
    });
    interrupt->start(200);

    int code = QCoreApplication::exec();
    // A failed run keeps its folder, with the observer's log in it, even when the options do not
    // ask for that.
    if (code != 0 || m_options.keep) {
        std::cout << "soak: the work folder stays: " << m_dir << std::endl;
    } else {
        std::error_code ec;
        // With an error code, a folder that cannot be removed does not throw and leaves the result
        // of the run as it is.
        std::filesystem::remove_all(m_dir, ec);
    }
    return code;
}

void Soak::KillServer() {
    if (m_ending) {
        return;
    }
    m_server->kill();
    // The moment is taken once, after the kill, so that m_serverKills and the hosts work with the
    // same time. Kills are appended in time order, which the search in Report relies on.
    const double at = Now();
    m_serverKills.push_back(at);
    std::cout << "soak: " << Minutes(at) << ": server killed" << std::endl;
    for (auto& h : m_hosts) {
        h->ServerGone(at);
    }
    // This restart is not tied to m_ending: a server killed shortly before the end still comes
    // back, and Drain waits for it.
    QTimer::singleShot(static_cast<int>(Uniform(m_options.serverDown) * 1000),
                       [this] { RestartServer(0); });
}

// Makes up to six tries, attempts 0 to 5, a second apart. After the last one m_serverFailed is
// set, which ends the run and keeps Drain from waiting for a server that will not return.
void Soak::RestartServer(int attempt) {
    if (!m_server->restart()) {
        if (attempt < 5) {
            QTimer::singleShot(1000, [this, attempt] { RestartServer(attempt + 1); });
            return;
        }
        m_problems.push_back("the server did not start again: " + m_server->lastError());
        m_serverFailed = true;
        BeginEnd();
        return;
    }
    ++m_serverRestarts;
    for (auto& h : m_hosts) {
        h->ServerBack();
    }
    // The next kill is counted from the restart, not from the last kill, so the server's time away
    // does not shorten its time up.
    if (!m_ending) {
        QTimer::singleShot(static_cast<int>(Uniform(m_options.serverKills) * 1000),
                           [this] { KillServer(); });
    }
}

void Soak::KillHost() {
    if (m_ending) {
        return;
    }
    // Only a host that is both running and logged in is a candidate. One still starting or logging
    // in is left alone until a later round.
    std::vector<HostDriver*> alive;
    for (auto& h : m_hosts) {
        if (h->Running() && h->LoggedIn()) {
            alive.push_back(h.get());
        }
    }
    if (!alive.empty()) {
        HostDriver* h =
            alive[std::uniform_int_distribution<std::size_t>(0, alive.size() - 1)(m_random)];
        h->Kill();
        ++m_hostKills;
        std::cout << "soak: " << Minutes(Now()) << ": host " << h->Index() << " killed"
                  << std::endl;
        // The ending is checked again when the delay is over, since it may have begun meanwhile; a
        // host killed just before it stays down.
        QTimer::singleShot(static_cast<int>(Uniform({2, 5}) * 1000), [this, h] {
            if (!m_ending) {
                h->Start();
            }
        });
    }
    // Scheduled even when no host could be killed, or one round without a candidate would end the
    // host kills for good.
    QTimer::singleShot(static_cast<int>(Uniform(m_options.hostKills) * 1000),
                       [this] { KillHost(); });
}

void Soak::SampleMemory() {
    const double at = Now();
    for (auto& h : m_hosts) {
        if (pid_t pid = h->Pid(); pid > 0) {
            if (auto kb = ResidentKb(pid)) {
                // Keyed by host and run number, so a restarted process gets a series of its own
                // and its fresh, small memory does not bend the slope of the run before it.
                m_rss[{h->Index(), m_ledger.Current(h->Index()).number}].Add(at, *kb);
            }
        }
    }
}

void Soak::Progress() {
    if (m_ending) {
        return;
    }
    // Settles the ledger as it stands, so the figures are provisional: a line counted as open here
    // may still arrive or be reported.
    Account a = m_ledger.Settle();
    std::cout << "soak: " << Minutes(Now()) << ": " << a.said << " lines said, " << a.delivered
              << " delivered, " << a.reportedNotSent << " reported not sent, " << m_ledger.Open()
              << " on their way or lost; server killed " << m_serverKills.size() << " times, hosts "
              << m_hostKills << std::endl;
}

void Soak::BeginEnd() {
    // The end can be asked for by the run's timer, by a signal or by a server that stays away; the
    // first call wins and later ones do nothing.
    if (m_ending) {
        return;
    }
    m_ending = true;
    m_endAt = Now();
    std::cout << "soak: " << Minutes(m_endAt) << ": no more lines; waiting for those on their way"
              << std::endl;
    for (auto& h : m_hosts) {
        h->SetActive(false);
    }
    m_drainStarted = Now();
    m_lastProgressAt = Now();
    Drain();
}

// One round of waiting, which starts the next until the lines are settled or waiting no longer
// helps. The first check comes 10 seconds after the first dumps are asked for.
void Soak::Drain() {
    // Every 10 seconds the hosts show what they said about their lines.
    for (auto& h : m_hosts) {
        h->DumpSoon();
    }
    QTimer::singleShot(10000, [this] {
        int open = m_ledger.Open();
        // Any change in the number counts as progress and renews the 30 seconds of patience. If it
        // goes from 12 to 9 and then stays there, waiting ends at the first check at least 30 s
        // later.
        if (open != m_lastOpen) {
            m_lastOpen = open;
            m_lastProgressAt = Now();
        }
        const double now = Now();
        bool serverAway = !m_server->running() && !m_serverFailed;
        // While the server is away the time limits do not apply, since nothing can arrive;
        // RestartServer bounds that wait. Otherwise another round needs open lines, recent
        // progress and time left of drainSeconds.
        if (serverAway || (open > 0 && now - m_lastProgressAt < 30 &&
                           now - m_drainStarted < m_options.drainSeconds)) {
            Drain();
        } else {
            FinalDumps();
        }
    });
}

void Soak::FinalDumps() {
    // The full count is set before the first request, so a callback that comes early cannot bring
    // it to zero while other hosts are still to be asked.
    m_dumpsPending = static_cast<int>(m_hosts.size());
    for (auto& h : m_hosts) {
        h->DumpSoon([this] {
            if (--m_dumpsPending == 0) {
                Stop();
            }
        });
    }
}

void Soak::Stop() {
    // The last sample has to come before Quit, while the processes still exist.
    SampleMemory();
    for (auto& h : m_hosts) {
        h->Quit();
    }
    auto* wait = new QTimer(qApp);
    auto started = Now();
    QObject::connect(wait, &QTimer::timeout, [this, wait, started] {
        bool running = false;
        for (auto& h : m_hosts) {
            running = running || h->Running();
        }
        // A host that does not quit holds up the end for 20 seconds at most.
        if (running && Now() - started < 20) {
            return;
        }
        // Stopped first, so that the report is made once. The observer goes before the server, or
        // it would take the shutdown for a lost connection.
        wait->stop();
        m_observer->Stop();
        m_server->stop();
        int code = Report();
        m_hosts.clear();
        QCoreApplication::exit(code);
    });
    wait->start(200);
}

// Prints the account and the memory table, then decides the verdict. Duplicates, partly delivered
// pastes and lines reported but delivered are shown without making the run fail.
int Soak::Report() {
    Account a = m_ledger.Settle();
    const double warmup = Warmup();
    std::printf("\n");
    std::printf("soak: %.1f minutes of churn with %d hosts (seed %u)\n", m_endAt / 60,
                m_options.hosts, m_options.seed);
    std::string kills;
    for (double k : m_serverKills) {
        kills += (kills.empty() ? "" : ", ") + Minutes(k);
    }
    std::printf("server killed %zu times (%s), back on its port %d times; hosts killed %d times\n",
                m_serverKills.size(), kills.empty() ? "never" : kills.c_str(), m_serverRestarts,
                m_hostKills);
    std::printf("logins %d; logins again by the hosts themselves %d; observer connections %d\n",
                m_stats.logins, m_stats.reloginsSeen, m_observer->Connections());
    std::printf(
        "rooms rejoined by the hosts themselves %d; kept as tabs but not rejoined %d; entered "
        "again by the soak %d\n",
        m_stats.roomsRejoinedByHost, m_stats.roomsNotRejoined, m_stats.roomsEnteredAgain);
    std::printf(
        "\nlines said                 %6d  (room lines %d, pastes %d, whispers %d, notes %d)\n",
        a.said, a.saidByKind[LineKind::Room], a.saidByKind[LineKind::Paste],
        a.saidByKind[LineKind::Whisper], a.saidByKind[LineKind::Note]);
    std::printf("  delivered                %6d\n", a.delivered);
    std::printf("  reported as not sent     %6d\n", a.reportedNotSent);
    std::printf("  gone with a killed host  %6d\n", a.goneWithItsHost);
    std::printf("  lost without a word      %6d\n", a.lost);
    std::printf(
        "duplicated %d; in a wrong place %d; delivered though reported not sent %d; "
        "pastes partly delivered %d\n",
        a.duplicated, a.elsewhere, a.deliveredButReported, a.partlyDelivered);
    std::printf(
        "not said (refused at once, no echo) %d, of them delivered anyway %d; not aimed "
        "(a step before failed) %d\n",
        a.notSaid, a.deliveredThoughNotSaid, a.notAimed);
    std::string counts;
    for (int c : m_stats.statusCounts) {
        counts += (counts.empty() ? "" : ", ") + std::to_string(c);
    }
    // A line that was reported and still arrived counts as delivered, so it is added back here to
    // compare the lines named with the hosts' own counts.
    std::printf(
        "texts the hosts counted as not sent (their count boxes) %d, named %d; status "
        "lines seen counting them: %s\n",
        m_stats.countedNotSent, a.reportedNotSent + a.deliveredButReported,
        counts.empty() ? "none" : counts.c_str());
    std::printf("hosts crashed %d, hung %d, started again for a dialog answer left over %d\n",
                m_stats.crashes, m_stats.hung, m_stats.stuck);

    std::printf(
        "\nmemory (VmRSS, MB) after a warm-up of %.1f min; bound %.1f MB per hour for "
        "runs with %zu samples or more\n",
        warmup / 60, m_options.rssBoundMbPerHour, kJudgedSamples);
    std::printf("  host run   start     end   MB/hour  samples\n");
    bool memoryOk = true;
    for (const auto& [key, series] : m_rss) {
        const Incarnation* inc = nullptr;
        for (const Incarnation& i : m_ledger.Incarnations()) {
            if (i.host == key.first && i.number == key.second) {
                inc = &i;
            }
        }
        // Each run of a host warms up from its own start: one started at 600 s with a warm-up of
        // 180 s is measured from 780 s on.
        double from = (inc != nullptr ? inc->started : 0) + warmup;
        auto warm = series.After(from);
        // A run that ended before its warm-up was over has nothing to show and gets no row.
        if (warm.empty()) {
            continue;
        }
        auto slope = series.SlopeMbPerHour(from);
        // A few samples make a slope of their noise; only a long enough run is judged.
        const bool judged = warm.size() >= kJudgedSamples;
        bool over = judged && slope && *slope > m_options.rssBoundMbPerHour;
        // One run over the bound is enough to fail. Runs too short to judge leave the result as it
        // is.
        memoryOk = memoryOk && !over;
        char slopeText[32] = "    -";
        if (slope) {
            std::snprintf(slopeText, sizeof slopeText, "%+8.1f", *slope);
        }
        std::printf("  %4d %3d %7.1f %7.1f  %s  %7zu%s\n", key.first, key.second,
                    static_cast<double>(warm.front().kb) / 1024,
                    static_cast<double>(warm.back().kb) / 1024, slopeText, warm.size(),
                    over     ? "  OVER"
                    : judged ? ""
                             : "  (too few to judge)");
    }

    if (!a.lostLines.empty()) {
        std::printf("\nlost without a word (the first 30):\n");
        int shown = 0;
        for (const SentLine* line : a.lostLines) {
            if (++shown > 30) {
                break;
            }
            // Finds the first server kill at or after the moment the line was issued. With kills
            // at 300 s and 700 s, a line issued at 650 s is shown with the server killed 50.0 s
            // later.
            auto kill =
                std::lower_bound(m_serverKills.begin(), m_serverKills.end(), line->issuedAt);
            char when[64] = "no server kill after it";
            if (kill != m_serverKills.end()) {
                std::snprintf(when, sizeof when, "the server killed %.1f s later",
                              *kill - line->issuedAt);
            }
            int seen = 0;
            for (std::size_t p = 0; p < line->observed.size(); ++p) {
                // A piece counts once however often it was seen, by the observer or in a peer's
                // history. Both vectors are read with the same index, so they must have an entry
                // for each piece.
                seen += line->observed[p] > 0 || line->inHistory[p] > 0 ? 1 : 0;
            }
            std::printf("  %s %s%s%s, run %d, said at %s, %s; %d of %d pieces arrived\n",
                        line->id.Key().c_str(), KindName(line->kind),
                        line->room.empty() ? "" : " in ", line->room.c_str(), line->incarnation,
                        Minutes(line->issuedAt).c_str(), when, seen, line->pieces);
        }
    }
    // Problems are listed for the reader and do not decide the verdict; that rests on the failures
    // gathered below.
    std::vector<std::string> problems = m_problems;
    problems.insert(problems.end(), m_stats.problems.begin(), m_stats.problems.end());
    if (!problems.empty()) {
        std::printf("\nwhat went wrong on the way:\n");
        for (const std::string& p : problems) {
            std::printf("  %s\n", p.c_str());
        }
    }

    std::vector<std::string> failures;
    if (a.lost > 0) {
        failures.push_back(std::to_string(a.lost) + " lines lost without a word");
    }
    if (a.elsewhere > 0) {
        failures.push_back(std::to_string(a.elsewhere) + " lines in a wrong place");
    }
    if (!memoryOk) {
        failures.push_back("memory grew past the bound");
    }
    if (m_stats.crashes > 0 || m_stats.hung > 0) {
        failures.push_back(std::to_string(m_stats.crashes) + " hosts crashed, " +
                           std::to_string(m_stats.hung) + " hung");
    }
    if (m_serverFailed) {
        failures.push_back("the server did not come back");
    }
    // Without this, a run in which no host got a word out would pass, having lost nothing.
    if (a.said == 0) {
        failures.push_back("no line was said at all");
    }
    std::string verdict;
    for (const std::string& f : failures) {
        verdict += (verdict.empty() ? "" : "; ") + f;
    }
    std::printf("\nsoak: %s\n", failures.empty() ? "PASSED" : ("FAILED: " + verdict).c_str());
    std::fflush(stdout);
    // Stop passes this to the event loop's exit, and Run uses it to decide whether the work folder
    // stays.
    return failures.empty() ? 0 : 1;
}

}  // namespace soak
