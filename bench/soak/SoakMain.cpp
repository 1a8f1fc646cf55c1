// confab_soak: the soak of the conversation (bench/soak/run starts it).
//
//   confab_soak [--minutes N] [--hosts N] [--seed N] [--server-kills MIN-MAX]
//               [--server-down MIN-MAX] [--host-kills MIN-MAX] [--rss-every SECONDS]
//               [--warmup SECONDS] [--rss-bound MB_PER_HOUR] [--server-limits own|high]
//               [--keep] [--host PATH]
//
// Ranges are in seconds. Exit status: 0 passed, 1 failed (lines lost without a word, a
// line in a wrong place, memory past the bound, a host crashed or hung), 2 could not run.
#include <signal.h>

#include <QCoreApplication>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "bench/soak/Soak.h"

namespace {

bool Range(const std::string& text, std::pair<double, double>* out) {
    std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        return false;
    }
    char* end = nullptr;
    double a = std::strtod(text.c_str(), &end);
    double b = std::strtod(text.c_str() + dash + 1, &end);
    if (a <= 0 || b < a) {
        return false;
    }
    *out = {a, b};
    return true;
}

int Usage(const std::string& why) {
    std::cerr << "confab_soak: " << why
              << "\nusage: confab_soak [--minutes N] [--hosts N] [--seed N] "
                 "[--server-kills MIN-MAX] [--server-down MIN-MAX] [--host-kills MIN-MAX] "
                 "[--rss-every SECONDS] [--warmup SECONDS] [--rss-bound MB_PER_HOUR] "
                 "[--server-limits own|high] [--keep] [--host PATH]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A host that ended while it was written to must not end the soak.
    ::signal(SIGPIPE, SIG_IGN);

    soak::SoakOptions o;
    o.hostBinary = CONFAB_SOAK_HOST;
    o.seed = std::random_device{}() % 100000;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--keep") {
            o.keep = true;
        } else if (a == "--minutes") {
            o.minutes = std::atof(value().c_str());
        } else if (a == "--hosts") {
            o.hosts = std::atoi(value().c_str());
        } else if (a == "--seed") {
            o.seed = static_cast<unsigned>(std::atol(value().c_str()));
        } else if (a == "--server-kills") {
            if (!Range(value(), &o.serverKills)) {
                return Usage("--server-kills takes MIN-MAX seconds");
            }
        } else if (a == "--server-down") {
            if (!Range(value(), &o.serverDown)) {
                return Usage("--server-down takes MIN-MAX seconds");
            }
        } else if (a == "--host-kills") {
            if (!Range(value(), &o.hostKills)) {
                return Usage("--host-kills takes MIN-MAX seconds");
            }
        } else if (a == "--rss-every") {
            o.rssEverySeconds = std::atof(value().c_str());
        } else if (a == "--warmup") {
            o.warmupSeconds = std::atof(value().c_str());
        } else if (a == "--rss-bound") {
            o.rssBoundMbPerHour = std::atof(value().c_str());
        } else if (a == "--server-limits") {
            std::string limits = value();
            if (limits != "own" && limits != "high") {
                return Usage("--server-limits takes own or high");
            }
            o.serverFloodLimits = limits == "own";
        } else if (a == "--help") {
            Usage("the soak of the conversation");
            return 0;
        } else if (a == "--host") {
            o.hostBinary = value();
        } else {
            return Usage("unknown argument " + a);
        }
    }
    if (o.minutes <= 0 || o.hosts < 1 || o.hosts > 99 || o.rssEverySeconds <= 0) {
        return Usage("minutes and seconds must be positive, and 1 to 99 hosts");
    }
    return soak::Soak(o).Run();
}
