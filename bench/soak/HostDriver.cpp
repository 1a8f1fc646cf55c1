/*
 * Plays one user of a soak run: it starts a host process, writes script commands to its input and
 * reads what comes back. Act() picks the next thing to do, Send() writes it as one batch ending in
 * an echoed marker, OnStdout() gathers failures and dumps until that marker, and Finish() hands
 * the result to the batch's callback and calls Next(). One batch is open at a time. Lines said go
 * into the ledger, and dumps correct what the driver believes about rooms and login. Timers and
 * process signals drive it from the Qt event loop.
 */
#include "bench/soak/HostDriver.h"

#include <sys/stat.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "bench/soak/NotSentReport.h"

namespace soak {

namespace {

// Must stay above the longest wait a single batch can hold, which is the 90 seconds in Recover(),
// or the watchdog would restart a host that is only waiting.
constexpr double kHungSeconds = 180;
constexpr double kDumpEverySeconds = 60;
// How long a room that kept its tab may take to be entered again by the host itself.
constexpr double kRejoinSeconds = 30;
constexpr int kMaxRooms = 3;
constexpr const char* kMarker = "@@soak ";
constexpr const char* kLoggedIn = "로그인했습니다";

const char* const kPhrases[] = {
    "안녕하세요",
    "오늘 날씨가 참 좋네요",
    "점심은 드셨어요?",
    "저는 김치찌개를 먹었어요",
    "주말에 뭐 하세요?",
    "한강에 자전거 타러 가요",
    "회의가 길어지네요",
    "커피 한 잔 하실래요?",
    "좋은 아침입니다",
    "비가 올 것 같아요",
    "퇴근 시간이 기다려져요",
    "모두 수고하셨습니다",
    "그 영화 보셨어요?",
    "다음 주에 만나요",
    "고맙습니다",
    "천천히 하세요",
    "잠깐만 기다려 주세요",
    "네 알겠습니다",
    "대박이네요 ㅋㅋ",
    "Hello from the soak",
};
const char* const kColours[] = {"/red ", "/blue ", "/green ", "/magenta ", "/cyan "};
const char* const kSuffixes[] = {"", "가", "나", "다", "라", "마", "바", "사"};

// A text as a quoted word of the script language.
std::string Quote(const std::string& s) {
    std::string q = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += c;
        } else if (c == '\n') {
            // A raw newline would end the command early and throw off the line numbers that Send()
            // counts.
            q += "\\n";
        } else {
            q += c;
        }
    }
    return q + "\"";
}

// For example, "tea room" becomes "#tea_room".
std::string WireOf(const std::string& name) {
    std::string wire = "#" + name;
    std::replace(wire.begin(), wire.end(), ' ', '_');
    return wire;
}

}  // namespace

std::string RoomPlan::Wire() const {
    return WireOf(name);
}

HostDriver::HostDriver(Setup setup, Ledger& ledger, Observer& observer, DriverStats& stats,
                       std::function<double()> now)
    : m_setup(std::move(setup)),
      m_ledger(ledger),
      m_observer(observer),
      m_stats(stats),
      m_now(std::move(now)),
      m_random(m_setup.seed) {
    m_next.setSingleShot(true);
    QObject::connect(&m_next, &QTimer::timeout, [this] { Act(); });
    m_watchdog.setInterval(5000);
    QObject::connect(&m_watchdog, &QTimer::timeout, [this] {
        if (m_batch && m_now() - m_batch->sentAt > kHungSeconds) {
            ++m_stats.hung;
            Restart("no answer to a batch for " + std::to_string(int(kHungSeconds)) + " s");
        }
    });
    m_watchdog.start();
}

HostDriver::~HostDriver() {
    if (m_process) {
        // Disconnected first, so that the kill does not call OnFinished() on a driver that is
        // being destroyed.
        m_process->disconnect();
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

double HostDriver::Uniform(double a, double b) {
    return std::uniform_real_distribution<double>(a, b)(m_random);
}

// Gives 0 to n - 1. n has to be at least 1, so callers test a list for being empty before they
// pick from it.
int HostDriver::Pick(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(m_random);
}

// Index 7 with the second suffix gives 손님07가. CheckRejoins() looks for this exact name, so it has
// to follow the nickname the host goes by.
std::string HostDriver::Nickname() const {
    char number[8];
    std::snprintf(number, sizeof number, "%02d", m_setup.index);
    return std::string("손님") + number + kSuffixes[m_nickSuffix];
}

// The -1 stands for the line as a whole; Paste() numbers its pieces from 0. m_seq is not set back
// by Start(), so numbers do not repeat after a restart.
LineId HostDriver::NextId() {
    return LineId{m_setup.index, ++m_seq, -1};
}

std::string HostDriver::Phrases(int min, int max) {
    std::string text;
    for (int i = 0, n = min + Pick(max - min + 1); i < n; ++i) {
        text += (i ? " " : "") + std::string(kPhrases[Pick(std::size(kPhrases))]);
    }
    return text;
}

const RoomPlan* HostDriver::Room(const std::string& name) const {
    for (const RoomPlan& r : m_setup.rooms) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

bool HostDriver::Running() const {
    return m_process && m_process->state() == QProcess::Running;
}

pid_t HostDriver::Pid() const {
    return Running() ? static_cast<pid_t>(m_process->processId()) : 0;
}

// Starts a new process and sets the driver's picture of it back to nothing, then lets Act() log
// in. m_lostRooms is left alone, so rooms still to be entered again are remembered across a
// restart.
void HostDriver::Start() {
    namespace fs = std::filesystem;
    const fs::path dir = m_setup.workDir;
    for (const char* sub : {"config", "data", "cache", "runtime"}) {
        fs::create_directories(dir / sub);
    }
    ::chmod((dir / "runtime").c_str(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CONFAB_REGISTRY", QString::fromStdString(m_setup.registry));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((dir / "data").string()));
    env.insert("XDG_CACHE_HOME", QString::fromStdString((dir / "cache").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString((dir / "runtime").string()));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("CONFAB_SERVER");

    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(env);
    // One stream, in the order the host wrote it: a failure comes before the marker after it.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(m_process.get(), &QProcess::readyReadStandardOutput, [this] { OnStdout(); });
    QObject::connect(m_process.get(), &QProcess::finished,
                     [this](int code, QProcess::ExitStatus status) { OnFinished(code, status); });
    char user[16];
    std::snprintf(user, sizeof user, "soak%02d", m_setup.index);
    m_process->start(
        QString::fromStdString(m_setup.hostBinary),
        {"--script", "-", "--server", QString::fromStdString(m_setup.server), "--user", user});
    // Waits here because Act() at the end does nothing unless the process is running.
    m_process->waitForStarted();

    const int run = m_ledger.Start(m_setup.index, m_now()).number;
    m_log.close();
    m_log.open(dir / ("run-" + std::to_string(run) + ".log"));
    m_killing = false;
    m_quitting = false;
    m_out.clear();
    m_errTail.clear();
    // The new process counts script lines from 1 again, and 0 also tells Login() to send its
    // opening settings.
    m_written = 0;
    m_batch.reset();
    m_loggedIn = false;
    m_everLoggedIn = false;
    m_recoverWanted = false;
    m_loginWanted = true;
    m_rooms.clear();
    m_awaitingRejoin.clear();
    m_reloginsCounted = 0;
    m_lastStatusCount.reset();
    m_lastDump = m_now();
    Act();
}

// Ends the process by force and drops the batch without calling its callback. Those waiting for a
// dump are called all the same, although no dump came, so that they do not wait forever.
void HostDriver::Kill() {
    if (!m_process) {
        return;
    }
    // Set before the kill: waitForFinished() can emit finished, and OnFinished() must not take
    // this for a crash.
    m_killing = true;
    m_process->kill();
    m_process->waitForFinished(5000);
    // Kill() can be reached from a signal of this very process, by way of OnStdout(), Finish() and
    // Restart(). Deleting it there would pull it from under its caller, so it is left to the event
    // loop.
    QProcess* old = m_process.release();
    old->disconnect();
    old->deleteLater();
    m_out.clear();
    m_ledger.Current(m_setup.index).killed = m_now();
    m_batch.reset();
    m_next.stop();
    m_loggedIn = false;
    for (auto& after : std::exchange(m_afterDump, {})) {
        if (after) {
            after();
        }
    }
    m_dumpWanted = false;
}

void HostDriver::Restart(const std::string& why) {
    std::string tail;
    for (const std::string& l : m_errTail) {
        tail += "\n    " + l;
    }
    m_stats.problems.push_back("host " + std::to_string(m_setup.index) + " started again: " + why +
                               "; its last lines:" + tail);
    Kill();
    if (m_active) {
        QTimer::singleShot(2000, [this] { Start(); });
    }
}

void HostDriver::OnFinished(int code, QProcess::ExitStatus status) {
    if (m_killing || m_quitting) {
        return;
    }
    ++m_stats.crashes;
    // Left to the next turn of the event loop, so that Kill() does not tear the process down
    // inside its own finished signal.
    QTimer::singleShot(0, [this, code, status] {
        Restart(std::string("it ended by itself (") +
                (status == QProcess::CrashExit ? "crashed" : "exit code " + std::to_string(code)) +
                ")");
    });
}

void HostDriver::ServerGone(double at) {
    m_serverDown = true;
    m_serverGoneAt = at;
    m_loggedIn = false;
    m_roomsBefore = m_rooms;
}

void HostDriver::ServerBack() {
    m_serverDown = false;
    // A host that had been logged in is expected to log in again by itself, so it is just watched;
    // one that had not gets a login by hand. A host busy with a batch comes to it through Finish()
    // and Next().
    if (m_everLoggedIn) {
        m_recoverWanted = true;
    } else {
        m_loginWanted = true;
    }
    if (Idle()) {
        Act();
    }
}

// Turning it off stops new talk and room changes; dumps, logins and recoveries still run, since
// Act() handles them before it tests m_active.
void HostDriver::SetActive(bool active) {
    m_active = active;
    if (active && Idle()) {
        Next();
    }
}

// Calls done after the next dump has been read, or without one when the host is not running or is
// killed first. Requests made before the dump goes out share it.
void HostDriver::DumpSoon(std::function<void()> done) {
    if (!Running()) {
        if (done) {
            done();
        }
        return;
    }
    m_afterDump.push_back(std::move(done));
    m_dumpWanted = true;
    if (Idle()) {
        Act();
    }
}

void HostDriver::Quit() {
    // Marks the coming end as wanted, so OnFinished() does not count a crash. Closing the write
    // channel then gives the host the end of its script input.
    m_quitting = true;
    m_next.stop();
    if (m_process) {
        m_process->closeWriteChannel();
    }
}

// Writes the lines and the marker as one batch and notes which script line each step is on.
// Login()'s first batch has five lines plus the echo: firstLine is 1, m_written becomes 6, and the
// next batch starts at 7. The caller must have no batch open, as m_batch is replaced. answered
// names the dialogs the batch queues answers for.
void HostDriver::Send(std::vector<Line> lines, std::function<void(Batch&)> done,
                      std::set<int> answered) {
    Batch b;
    b.marker = ++m_markers;
    b.firstLine = m_written + 1;
    std::string text;
    for (Line& l : lines) {
        text += l.text + "\n";
        b.steps.push_back(std::move(l.step));
    }
    text += std::string("echo ") + kMarker + std::to_string(b.marker) + "\n";
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        m_log << "> " << std::string_view(text).substr(at, end - at) << "\n";
    }
    b.steps.emplace_back();
    m_written += static_cast<int>(b.steps.size());
    b.sentAt = m_now();
    b.done = std::move(done);
    b.answered = std::move(answered);
    m_batch = std::move(b);
    m_process->write(text.data(), static_cast<qint64>(text.size()));
}

void HostDriver::OnStdout() {
    if (!m_process) {
        return;
    }
    const QProcess* process = m_process.get();
    // Output arrives in any portions: a line without its newline yet stays in m_out for the next
    // call.
    m_out += m_process->readAllStandardOutput().toStdString();
    std::size_t start = 0;
    for (std::size_t end = m_out.find('\n'); end != std::string::npos;
         start = end + 1, end = m_out.find('\n', start)) {
        std::string line = m_out.substr(start, end - start);
        if (line.empty() || line[0] != '{') {
            m_log << line << "\n";
        }
        if (line.rfind(kMarker, 0) == 0) {
            if (m_batch && std::atoi(line.c_str() + std::strlen(kMarker)) == m_batch->marker) {
                // Removed before Finish(), which can clear m_out or start a batch; the call to
                // OnStdout() then reads the rest from a fresh start.
                m_out.erase(0, end + 1);
                Finish();
                // Finish may have started a new batch, or ended the process and its output.
                if (m_process.get() == process) {
                    OnStdout();
                }
                return;
            }
            continue;
        }
        if (!line.empty() && line[0] == '{') {
            m_log << "(a dump of " << line.size() << " bytes, the last one in dump.json)\n";
            std::ofstream(std::filesystem::path(m_setup.workDir) / "dump.json") << line << "\n";
            QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
            if (m_batch && doc.isObject()) {
                m_batch->dumps.push_back(doc.object());
            }
            continue;
        }
        if (m_errTail.size() >= 30) {
            m_errTail.erase(m_errTail.begin());
        }
        m_errTail.push_back(line.substr(0, 300));
        // "script:LINE: what went wrong"; the lines after it, indented, say more.
        if (line.rfind("script:", 0) != 0 || !m_batch) {
            continue;
        }
        int number = std::atoi(line.c_str() + 7);
        const std::string what = line.substr(line.find(": ") + 2);
        // Such a dialog is kept by its number and does not fail a step here; Finish() decides
        // whether it matters.
        if (what.rfind("dialog ", 0) == 0 &&
            what.find(" was shown with no answer queued") != std::string::npos) {
            m_batch->unanswered.push_back(std::atoi(what.c_str() + 7));
            continue;
        }
        // Turns the script's line number into a step: in Login()'s first batch "script:5:" gives 5
        // - 1 = 4, the step "in". A failure on a step with an empty name is not noted.
        int index = number - m_batch->firstLine;
        if (index >= 0 && index < static_cast<int>(m_batch->steps.size()) &&
            !m_batch->steps[static_cast<std::size_t>(index)].empty()) {
            m_batch->failed.insert(m_batch->steps[static_cast<std::size_t>(index)]);
        }
    }
    m_out.erase(0, start);
}

void HostDriver::Finish() {
    Batch b = std::move(*m_batch);
    m_batch.reset();
    // Read before the callback runs, so that it sees the rooms and login state of this batch's
    // dumps.
    for (const QJsonObject& dump : b.dumps) {
        ReadDump(dump);
    }
    // The batch had queued an answer for this dialog and it still came up without one, so the
    // queue is out of step. The host is restarted and the callback is not called.
    for (int t : b.answered) {
        if (std::find(b.unanswered.begin(), b.unanswered.end(), t) != b.unanswered.end()) {
            ++m_stats.stuck;
            Restart("dialog " + std::to_string(t) + " found an answer meant for another one");
            return;
        }
    }
    if (b.done) {
        b.done(b);
    }
    if (Idle() && Running()) {
        Next();
    }
}

void HostDriver::Next() {
    if (m_dumpWanted || m_loginWanted || m_recoverWanted) {
        Act();
    } else {
        // About a line every four seconds: a lively room, below a server's default pace.
        m_next.start(static_cast<int>(Uniform(2000, 6000)));
    }
}

void HostDriver::ScheduleNext(double minSeconds, double maxSeconds) {
    m_next.start(static_cast<int>(Uniform(minSeconds, maxSeconds) * 1000));
}

// Does the most pressing thing and returns, as one batch at a time can be open. A dump comes first
// and goes out even while the server is down; then login or recovery, and last the ordinary doings
// of an active user.
void HostDriver::Act() {
    if (!Idle() || !Running()) {
        return;
    }
    if (m_dumpWanted) {
        m_dumpWanted = false;
        Send({{"dump", ""}}, [this](Batch&) {
            for (auto& after : std::exchange(m_afterDump, {})) {
                if (after) {
                    after();
                }
            }
        });
        return;
    }
    if (m_serverDown) {
        return;  // ServerBack() goes on
    }
    // Logging in again goes on at the end too: what the host says after it is read.
    if (m_loginWanted) {
        Login();
        return;
    }
    if (m_recoverWanted) {
        Recover(0);
        return;
    }
    if (!m_active) {
        return;
    }
    if (!m_loggedIn) {
        // Logging in again by itself, as far as the last dump knew: look again now and then.
        if (m_now() - m_lastDump > 10) {
            m_dumpWanted = true;
            Act();
        } else {
            ScheduleNext(1, 2);
        }
        return;
    }
    CheckRejoins();
    if (!Idle()) {
        return;
    }
    if (m_now() - m_lastDump > kDumpEverySeconds) {
        m_dumpWanted = true;
        Act();
        return;
    }

    // Rooms where the observer is present, since it is the one to hear the line, and whose rejoin
    // is not still being waited for.
    std::vector<std::string> sayable;
    for (const std::string& r : m_rooms) {
        const RoomPlan* plan = Room(r);
        if (plan != nullptr && m_observer.InRoom(plan->Wire()) && !m_awaitingRejoin.count(r)) {
            sayable.push_back(r);
        }
    }
    std::vector<const RoomPlan*> enterable;
    for (const RoomPlan& r : m_setup.rooms) {
        if (m_rooms.count(r.name) == 0) {
            enterable.push_back(&r);
        }
    }
    const bool canEnter = static_cast<int>(m_rooms.size()) < kMaxRooms && !enterable.empty();
    // A lost room, or having no room at all, forces an entry; below the wanted number it is a
    // chance of 30 percent.
    if (canEnter && (!m_lostRooms.empty() || m_rooms.empty() ||
                     (static_cast<int>(m_rooms.size()) < m_wantRooms && Uniform(0, 1) < 0.3))) {
        const RoomPlan* room = enterable[static_cast<std::size_t>(Pick(enterable.size()))];
        // A lost room goes before the random pick; with several, the last one in the plan wins.
        for (const RoomPlan* r : enterable) {
            if (m_lostRooms.count(r->name) > 0) {
                room = r;
            }
        }
        Enter(*room);
        return;
    }
    if (sayable.empty()) {
        ScheduleNext(0.5, 1.0);  // the observer has not come in yet
        return;
    }
    const std::string& room = sayable[static_cast<std::size_t>(Pick(sayable.size()))];
    // The shares are 62 percent single lines, 6 bursts of 5 to 12, 1.5 pastes, 7.5 whispers, 5
    // notes, 3 nickname changes, 5 leaves, 6 entries and 4 more single lines. A case whose
    // condition fails falls through: at 87 with one room the host enters another if it can, else
    // says a line.
    const double roll = Uniform(0, 100);
    if (roll < 62) {
        Say(room, 1);
    } else if (roll < 68) {
        Say(room, 5 + Pick(8));  // a burst, which the component paces
    } else if (roll < 69.5) {
        Paste(room);
    } else if (roll < 77) {
        Whisper(room);
    } else if (roll < 82) {
        Note();
    } else if (roll < 85) {
        ChangeNickname();
    } else if (roll < 90 && m_rooms.size() > 1) {
        m_wantRooms = 1 + Pick(kMaxRooms);
        Leave(room);
    } else if (roll < 96 && canEnter) {
        m_wantRooms = 1 + Pick(kMaxRooms);
        Enter(*enterable[static_cast<std::size_t>(Pick(enterable.size()))]);
    } else {
        Say(room, 1);
    }
}

void HostDriver::Login() {
    m_loginWanted = false;
    std::vector<Line> lines;
    if (m_written == 0) {
        lines = {{"onfail continue", ""}, {"timeout 20", ""}};
    }
    lines.push_back({"dialog 120 type 121 " + Quote(Nickname()) + " ok", ""});
    lines.push_back({"call Login", ""});
    lines.push_back({std::string("wait status ") + Quote(kLoggedIn) + " timeout 30", "in"});
    Send(std::move(lines),
         [this](Batch& b) {
             if (b.Failed("in")) {
                 // The server may be away: after ServerBack(), else in a moment.
                 if (!m_serverDown) {
                     QTimer::singleShot(3000, [this] {
                         m_loginWanted = true;
                         Act();
                     });
                 } else {
                     m_loginWanted = true;
                 }
                 return;
             }
             m_loggedIn = true;
             m_everLoggedIn = true;
             ++m_stats.logins;
         },
         {120});
}

// Waits for the host's own new login, up to 90 seconds in each of three attempts (0, 1, 2), then
// asks for a login by hand. Each attempt is a batch of its own, so the watchdog's clock starts
// again.
void HostDriver::Recover(int attempt) {
    m_recoverWanted = false;
    Send({{std::string("wait status ") + Quote(kLoggedIn) + " timeout 90", "in"}, {"dump", ""}},
         [this, attempt](Batch& b) {
             if (b.Failed("in")) {
                 if (m_serverDown) {
                     return;  // killed again meanwhile: ServerBack() starts over
                 }
                 if (attempt < 2) {
                     Recover(attempt + 1);
                 } else {
                     // The host gave up logging in again by itself: as a person would, by hand.
                     m_stats.problems.push_back("host " + std::to_string(m_setup.index) +
                                                " did not log in again by itself");
                     m_loginWanted = true;
                 }
                 return;
             }
             // The dump after the login again holds whatever the host said about the lines
             // the lost connection took.
             Incarnation& inc = m_ledger.Current(m_setup.index);
             inc.reportsReadUntil = std::max(inc.reportsReadUntil, m_serverGoneAt);
             // A room whose tab is still there gets 30 seconds to be rejoined; one without a tab
             // is lost, and Act() enters it again.
             for (const std::string& r : m_roomsBefore) {
                 if (m_rooms.count(r) > 0) {
                     m_awaitingRejoin[r] = m_now() + kRejoinSeconds;
                 } else {
                     m_lostRooms.insert(r);
                 }
             }
             m_roomsBefore.clear();
         });
}

// Judges a rejoin by the observer's member list, not by the host's own tab. A room past its
// deadline, or not in the plan, counts as lost, and an idle host leaves its tab so that Act() can
// enter it anew.
void HostDriver::CheckRejoins() {
    for (auto it = m_awaitingRejoin.begin(); it != m_awaitingRejoin.end();) {
        const RoomPlan* plan = Room(it->first);
        if (plan != nullptr && m_observer.HasMember(plan->Wire(), Nickname())) {
            ++m_stats.roomsRejoinedByHost;
            it = m_awaitingRejoin.erase(it);
        } else if (m_now() > it->second || plan == nullptr) {
            ++m_stats.roomsNotRejoined;
            // Copied first: erase() destroys the entry that holds the name.
            std::string room = it->first;
            it = m_awaitingRejoin.erase(it);
            m_lostRooms.insert(room);
            if (Idle()) {
                Leave(room);
            }
        } else {
            ++it;
        }
    }
}

// Takes from one dump the failure reports, the peers' lines, the open rooms and the login state.
// It replaces m_rooms as a whole, which corrects what Entered() and Leave() assumed.
void HostDriver::ReadDump(const QJsonObject& dump) {
    m_lastDump = m_now();
    for (const QJsonValue& box : dump["messageBoxes"].toArray()) {
        m_log << "(box) " << box.toObject()["caption"].toString().toStdString() << ": "
              << box.toObject()["text"].toString().toStdString() << "\n";
    }
    NotSentReport report = NotSentReport::Read(dump);
    for (const LineId& id : report.ids) {
        m_ledger.Reported(id);
    }
    for (int n : report.boxCounts) {
        m_stats.countedNotSent += n;
    }
    // The status line keeps its count until the next login; a new one is a new report.
    if (report.statusCount && report.statusCount != m_lastStatusCount) {
        m_stats.statusCounts.push_back(*report.statusCount);
    }
    // Stored even when empty, so that the same number after a gap counts as new: 3, 3, none, 3 is
    // recorded twice.
    m_lastStatusCount = report.statusCount;

    // The peers' lines in this host's rooms.
    for (const QJsonValue& roomValue : dump["rooms"].toArray()) {
        QJsonObject room = roomValue.toObject();
        const std::string name = room["name"].toString().toStdString();
        if (name.empty()) {
            continue;
        }
        std::map<std::string, std::pair<LineId, int>> copies;
        for (const QJsonValue& line : room["history"].toArray()) {
            for (const LineId& id : FindLineIds(line.toObject()["text"].toString().toStdString())) {
                // The host's own lines are skipped; for the others the copies are counted, so a
                // mark found twice in the room reaches the ledger with 2.
                if (id.host != m_setup.index) {
                    auto& c = copies[id.Mark()];
                    c.first = id;
                    ++c.second;
                }
            }
        }
        for (const auto& [mark, c] : copies) {
            m_ledger.InPeerHistory(c.first, WireOf(name), c.second);
        }
    }

    m_rooms.clear();
    const QJsonArray tabs = dump["tabs"].toObject()["items"].toArray();
    for (int i = 2; i < tabs.size(); ++i) {
        m_rooms.insert(tabs[i].toObject()["text"].toString().toStdString());
    }
    if (!m_serverDown) {
        m_loggedIn = dump["host"].toObject()["connection"].toInt() == 4;
    }
    int logins = 0;
    for (const QJsonValue& v : dump["events"].toObject()["OnConnectionState"].toArray()) {
        logins += v.toInt() == 4 ? 1 : 0;
    }
    // The first login is not a login again: three entries of 4 mean two, and with one already
    // counted 1 is added.
    if (logins - 1 > m_reloginsCounted) {
        m_stats.reloginsSeen += logins - 1 - m_reloginsCounted;
        m_reloginsCounted = logins - 1;
    }
}

void HostDriver::Enter(const RoomPlan& room) {
    if (m_observer.Listed(room.Wire())) {
        Join(room);
    } else {
        Create(room);
    }
}

void HostDriver::Entered(const std::string& room) {
    m_rooms.insert(room);
    if (m_lostRooms.erase(room) > 0) {
        ++m_stats.roomsEnteredAgain;
    }
}

void HostDriver::Join(const RoomPlan& room) {
    // As a person does: the room list, a double click on the room, its password when asked.
    const std::string name = Quote(room.name);
    std::vector<Line> lines = {{"call ListChannels \"\" \"\"", ""},
                               {"wait channels " + name + " timeout 10", ""}};
    if (!room.password.empty()) {
        lines.push_back({"dialog 190 type 191 " + Quote(room.password) + " ok", ""});
    }
    lines.push_back({"dblclick channels " + name, ""});
    // The steps before this one have no name, so their failures show up here, as a missing tab.
    lines.push_back({"wait tab " + name + " timeout 15", "in"});
    lines.push_back({"forget", ""});  // no password asked: the answer goes
    Send(std::move(lines),
         [this, room](Batch& b) {
             if (!b.Failed("in")) {
                 Entered(room.name);
             }
         },
         {190});
}

void HostDriver::Create(const RoomPlan& room) {
    std::string answer =
        "dialog 130 type 131 " + Quote(room.name) + " type 138 " + Quote(room.topic);
    if (!room.password.empty()) {
        answer += " click 134 type 136 " + Quote(room.password);
    }
    answer += " select 132 18 ok";  // room for 20
    Send({{answer, ""},
          {"call CreateChannel", ""},
          {"wait tab " + Quote(room.name) + " timeout 15", "in"},
          {"forget", ""}},
         [this, room](Batch& b) {
             if (!b.Failed("in")) {
                 Entered(room.name);
             }
         },
         {130});
}

void HostDriver::Leave(const std::string& room) {
    // Removed at once, whether or not the call works; the next dump puts it back if the tab is
    // still there.
    m_rooms.erase(room);
    Send({{"tab " + Quote(room), ""}, {"call LeaveChannel", ""}}, nullptr);
}

// room must be in the plan, as plan is used without a test; Act() picks from such rooms. The lines
// are entered in the ledger before they are sent, and each has its mark as step name, so one batch
// can tell which lines the host echoed.
void HostDriver::Say(const std::string& room, int count) {
    const RoomPlan* plan = Room(room);
    std::vector<Line> lines = {{"tab " + Quote(room), "tab"}};
    std::vector<LineId> ids;
    for (int i = 0; i < count; ++i) {
        LineId id = NextId();
        std::string text = (Pick(10) < 3 ? kColours[Pick(std::size(kColours))] : "") + id.Mark() +
                           " " + Phrases(1, 3);
        m_ledger.Add(id, LineKind::Room, room, plan->Wire(), 1, m_now());
        lines.push_back({"call SendMessage " + Quote(text), ""});
        lines.push_back({"wait history " + Quote(id.Mark()) + " timeout 0", id.Mark()});
        ids.push_back(id);
    }
    Send(std::move(lines), [this, room, ids](Batch& b) {
        for (const LineId& id : ids) {
            SentLine* line = m_ledger.Find(id);
            line->aimed = !b.Failed("tab");
            line->said = !b.Failed(id.Mark());
        }
        if (b.Failed("tab")) {
            m_rooms.erase(room);
        }
    });
}

void HostDriver::Paste(const std::string& room) {
    const RoomPlan* plan = Room(room);
    LineId id = NextId();
    // 12 to 40 pieces go out in one call, eight to a line: 17 pieces make lines of 8, 8 and 1.
    // Each piece carries its own mark, while the ledger holds a single entry with the count.
    const int pieces = 12 + Pick(29);
    std::string text = Pick(10) < 3 ? kColours[Pick(std::size(kColours))] : "";
    for (int p = 0; p < pieces; ++p) {
        LineId piece = id;
        piece.piece = p;
        text += (p == 0 ? "" : p % 8 == 0 ? "\n" : " ") + piece.Mark() + " " + Phrases(3, 6);
    }
    LineId first = id;
    first.piece = 0;
    m_ledger.Add(id, LineKind::Paste, room, plan->Wire(), pieces, m_now());
    Send({{"tab " + Quote(room), "tab"},
          {"call SendMessage " + Quote(text), ""},
          {"wait history " + Quote(first.Mark()) + " timeout 0", "echo"}},
         [this, id, room](Batch& b) {
             SentLine* line = m_ledger.Find(id);
             line->aimed = !b.Failed("tab");
             line->said = !b.Failed("echo");
             if (b.Failed("tab")) {
                 m_rooms.erase(room);
             }
         });
}

void HostDriver::Whisper(const std::string& room) {
    LineId id = NextId();
    m_ledger.Add(id, LineKind::Whisper, room, kToObserver, 1, m_now());
    Send({{"tab " + Quote(room), "tab"},
          {std::string("click members ") + Quote(Observer::kNick), "click"},
          {"call SendWhisper " + Quote(id.Mark() + " 귓속말: " + Phrases(1, 2)), ""},
          {"wait history " + Quote(id.Mark()) + " timeout 0", "echo"}},
         [this, id, room](Batch& b) {
             SentLine* line = m_ledger.Find(id);
             // The click chooses the receiver, so both the tab and the click have to succeed
             // before the whisper counts as aimed.
             line->aimed = !b.Failed("tab") && !b.Failed("click");
             line->said = !b.Failed("echo");
             if (b.Failed("tab")) {
                 m_rooms.erase(room);
             }
         });
}

void HostDriver::Note() {
    LineId id = NextId();
    m_ledger.Add(id, LineKind::Note, "", kToObserver, 1, m_now());
    const std::string observer = Quote(Observer::kNick);
    Send({{"tab 1", ""},
          {"wait users " + observer + " timeout 10", "listed"},
          {"click users " + observer, "click"},
          {"dialog 170 type 172 " + Quote(id.Mark() + " 쪽지: " + Phrases(1, 2)) + " ok", ""},
          {"call SendPrivateMessage", ""},
          {"wait dialog 170 timeout 0", "asked"},
          {"forget", ""}},
         [this, id](Batch& b) {
             SentLine* line = m_ledger.Find(id);
             line->aimed = !b.Failed("listed") && !b.Failed("click");
             // Judged by dialog 170 having been shown, not by an echo in a history.
             line->said = !b.Failed("asked");
         },
         {170});
}

void HostDriver::ChangeNickname() {
    // Moved on before the batch is sent, so Nickname() gives the new name from here on; after the
    // last suffix it starts over.
    m_nickSuffix = (m_nickSuffix + 1) % static_cast<int>(std::size(kSuffixes));
    Send({{"dialog 120 clear 121 type 121 " + Quote(Nickname()) + " ok", ""},
          {"call ChangeNickname", ""},
          {"forget", ""}},
         nullptr, {120});
}

}  // namespace soak
