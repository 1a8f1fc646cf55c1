// The soak of the conversation: a local InspIRCd, hosts in script mode chatting in its
// rooms through churn, the server killed and started again on its port at random moments,
// now and then a host killed and started again; an observer records what arrives. At the
// end every line a host said is accounted for, and every host's memory over time.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/soak/HostDriver.h"
#include "bench/soak/Ledger.h"
#include "bench/soak/Observer.h"
#include "bench/soak/RssSeries.h"

namespace confab::test {
class InspircdServer;
}

namespace soak {

struct SoakOptions {
    double minutes = 20;
    int hosts = 10;
    std::string hostBinary;
    unsigned seed = 0;
    // Seconds between two kills of the server, and how long it stays away.
    std::pair<double, double> serverKills{120, 240};
    std::pair<double, double> serverDown{1, 5};
    // Seconds between two kills of a host.
    std::pair<double, double> hostKills{150, 330};
    double rssEverySeconds = 60;
    double warmupSeconds = -1;  // -1: a quarter of the run, at most three minutes
    // The most a host's memory may grow once warm, in megabytes per hour.
    double rssBoundMbPerHour = 20;
    double drainSeconds = 120;  // at most, for the lines still on their way at the end
    // InspIRCd's own flood limits (a burst of 10, then a line a second), which make the
    // hosts' lines wait their turn; else the tests' high ones.
    bool serverFloodLimits = true;
    bool keep = false;  // keep the work folder also when all went well
};

class Soak {
public:
    explicit Soak(SoakOptions options);
    ~Soak();
    // Runs the soak on the event loop and returns the exit code: 0 when every line said
    // was delivered or reported as not sent and no host's memory grew past the bound.
    int Run();

private:
    double Now() const;
    void KillServer();
    void RestartServer(int attempt);
    void KillHost();
    void SampleMemory();
    void Progress();
    void BeginEnd();
    void Drain();
    void FinalDumps();
    void Stop();
    int Report();
    double Uniform(std::pair<double, double> range);
    double Warmup() const;

    SoakOptions m_options;
    std::mt19937 m_random;
    std::string m_dir;
    std::unique_ptr<confab::test::InspircdServer> m_server;
    Ledger m_ledger;
    std::unique_ptr<Observer> m_observer;
    DriverStats m_stats;
    std::vector<std::unique_ptr<HostDriver>> m_hosts;
    std::map<std::pair<int, int>, RssSeries> m_rss;  // (host, incarnation)
    std::vector<double> m_serverKills;
    int m_serverRestarts = 0;
    int m_hostKills = 0;
    bool m_ending = false;
    bool m_serverFailed = false;
    double m_endAt = 0;
    double m_drainStarted = 0;
    double m_lastProgressAt = 0;
    int m_lastOpen = -1;
    int m_dumpsPending = 0;
    std::vector<std::string> m_problems;
};

}  // namespace soak
