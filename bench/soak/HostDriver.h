// One confab-host process in script mode, driven line by line as a person would use it:
// it logs in, enters and leaves rooms (some with passwords), says numbered lines (Hangul,
// colour prefixes, bursts, long pastes), whispers and sends notes to the observer,
// changes its nickname, and reads its own dump now and then. Every line it has the host
// send goes into the ledger with what the host showed of it; what the host says about
// lines not sent is read from each dump.
//
// Work goes in batches: script lines ending with an echo marker, sent once the one
// before has come back. The host runs with "onfail continue", so a failed step is said
// on its standard error with its line number and the batch goes on; the driver reads
// which steps failed and what that means for the line.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/soak/Ledger.h"
#include "bench/soak/Observer.h"

namespace soak {

struct RoomPlan {
    std::string name;      // display name (UTF-8)
    std::string password;  // empty: a public room
    std::string topic;
    // "#" and the name with blanks as "_".
    std::string Wire() const;
};

// What all drivers count together.
struct DriverStats {
    int logins = 0;
    int reloginsSeen = 0;         // logins again by the host itself, from its dumps
    int roomsRejoinedByHost = 0;  // rooms back after a lost connection without the soak
    int roomsNotRejoined = 0;     // rooms whose tab stayed but that were not entered again
    int roomsEnteredAgain = 0;    // rooms the soak entered again after a lost connection
    int crashes = 0;
    int hung = 0;
    int stuck = 0;                      // a dialog answer left over, so the host was started again
    int countedNotSent = 0;             // texts the hosts' count boxes gave
    std::vector<int> statusCounts;      // counts seen on the status lines
    std::vector<std::string> problems;  // what a crash, hang or stuck host left behind
};

class HostDriver {
public:
    struct Setup {
        int index = 0;
        std::string hostBinary;
        std::string server;   // 127.0.0.1:port
        std::string workDir;  // this host's folder
        std::string registry;
        std::vector<RoomPlan> rooms;
        unsigned seed = 0;
    };

    HostDriver(Setup setup, Ledger& ledger, Observer& observer, DriverStats& stats,
               std::function<double()> now);
    ~HostDriver();

    // A new process (a new incarnation in the ledger), which logs in.
    void Start();
    // SIGKILL, as a crash would end it; Start() brings it back.
    void Kill();
    // The server was killed at `at` / is back on its port.
    void ServerGone(double at);
    void ServerBack();
    // Whether it goes on with new actions; off at the end of the soak.
    void SetActive(bool active);
    // A dump as soon as the batch under way is back; done runs after it was read.
    void DumpSoon(std::function<void()> done = {});
    // Closes its script, so that the host ends.
    void Quit();

    bool Running() const;
    bool Idle() const { return !m_batch.has_value(); }
    pid_t Pid() const;
    int Index() const { return m_setup.index; }
    // Whether the host is logged in, by its last answers.
    bool LoggedIn() const { return m_loggedIn; }

private:
    struct Line {
        std::string text;  // a script line
        std::string step;  // a name for its result; empty when nobody asks
    };
    struct Batch {
        int marker = 0;
        int firstLine = 0;  // script line numbers, counted as the host counts them
        std::vector<std::string> steps;
        std::set<std::string> failed;
        std::vector<int> unanswered;  // dialogs cancelled for want of an answer
        std::set<int> answered;       // dialogs this batch queued an answer for
        std::vector<QJsonObject> dumps;
        double sentAt = 0;
        std::function<void(Batch&)> done;
        bool Failed(const std::string& step) const { return failed.count(step) > 0; }
    };

    void Send(std::vector<Line> lines, std::function<void(Batch&)> done,
              std::set<int> answered = {});
    void OnStdout();
    void OnFinished(int code, QProcess::ExitStatus status);
    void Finish();
    void Restart(const std::string& why);
    void Next();
    void ScheduleNext(double minSeconds, double maxSeconds);

    // Actions.
    void Login();
    void Recover(int attempt);
    void Act();
    void ReadDump(const QJsonObject& dump);
    void Enter(const RoomPlan& room);
    void Join(const RoomPlan& room);
    void Create(const RoomPlan& room);
    void Entered(const std::string& room);
    void Leave(const std::string& room);
    void Say(const std::string& room, int lines);
    void Paste(const std::string& room);
    void Whisper(const std::string& room);
    void Note();
    void ChangeNickname();
    void CheckRejoins();

    const RoomPlan* Room(const std::string& name) const;
    LineId NextId();
    std::string Phrases(int min, int max);
    double Uniform(double a, double b);
    int Pick(int n);
    std::string Nickname() const;

    Setup m_setup;
    Ledger& m_ledger;
    Observer& m_observer;
    DriverStats& m_stats;
    std::function<double()> m_now;
    std::mt19937 m_random;

    std::unique_ptr<QProcess> m_process;
    bool m_killing = false;  // the end of the process is ours
    bool m_quitting = false;
    std::string m_out;
    std::ofstream m_log;  // what went to the host and came back, dumps left out
    std::vector<std::string> m_errTail;
    int m_written = 0;  // script lines written to this process
    int m_markers = 0;
    std::optional<Batch> m_batch;
    std::vector<std::function<void()>> m_afterDump;
    bool m_dumpWanted = false;
    QTimer m_next;
    QTimer m_watchdog;

    bool m_active = true;
    bool m_loggedIn = false;
    bool m_everLoggedIn = false;  // in this incarnation
    bool m_serverDown = false;
    bool m_loginWanted = false;
    bool m_recoverWanted = false;
    double m_serverGoneAt = -1;
    double m_lastDump = 0;
    int m_seq = 0;
    int m_nickSuffix = 0;
    int m_wantRooms = 2;
    int m_reloginsCounted = 0;
    std::optional<int> m_lastStatusCount;
    std::set<std::string> m_rooms;        // rooms whose tab it has, by display name
    std::set<std::string> m_roomsBefore;  // ... when the server went
    std::set<std::string> m_lostRooms;    // rooms a lost connection closed, to enter again
    // Rooms open when the connection went, waiting to be entered again by the host itself,
    // until the deadline.
    std::map<std::string, double> m_awaitingRejoin;
};

}  // namespace soak
