// The helpers of bench/busy-peers:
//   busy_peer_tool serve SCENARIO COUNT PIDDIR [PORT]  the busy-room server (BusyServer.h);
//                                                    prints "port N", then its reports
//   busy_peer_tool raw PORT                          a raw client for one session
//   busy_peer_tool confab PORT SCENARIO COUNT        Confab for one session (ConfabRoom.h)
// SCENARIO is busy, history, names or quits.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "bench/busy/BusyServer.h"
#include "bench/busy/ConfabRoom.h"

namespace {

int Serve(benchbusy::Scenario scenario, int count, const std::string& pids, int port) {
    std::mutex out;
    benchbusy::BusyServer server(scenario, count, pids, [&out](const std::string& line) {
        std::lock_guard<std::mutex> lock(out);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    if (!server.Start(static_cast<std::uint16_t>(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(out);
        std::printf("port %u\n", server.port());
        std::fflush(stdout);
    }
    // Until killed.
    for (;;) {
        std::this_thread::sleep_for(std::chrono::hours(1));
    }
}

int Confab(int port, benchbusy::Scenario scenario, int count) {
    benchbusy::ConfabRoom confab;
    if (!confab.Run("127.0.0.1:" + std::to_string(port), "confab", scenario, count)) {
        std::fprintf(stderr, "confab: %s\n", confab.Error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    benchbusy::Scenario scenario{};
    if (mode == "serve" && argc >= 5 && benchbusy::ParseScenario(argv[2], &scenario)) {
        return Serve(scenario, std::atoi(argv[3]), argv[4], argc > 5 ? std::atoi(argv[5]) : 0);
    }
    if (mode == "raw" && argc >= 3) {
        return benchbusy::RawRoomClient(static_cast<std::uint16_t>(std::atoi(argv[2])), "raw") ? 0
                                                                                               : 1;
    }
    if (mode == "confab" && argc >= 5 && benchbusy::ParseScenario(argv[3], &scenario)) {
        return Confab(std::atoi(argv[2]), scenario, std::atoi(argv[4]));
    }
    std::fprintf(stderr,
                 "usage: %s serve SCENARIO COUNT PIDDIR [PORT] | raw PORT | confab PORT SCENARIO "
                 "COUNT\n",
                 argv[0]);
    return 2;
}
