// From the host's request for the room list to the last row drawn, through the control
// and the real chat protocol component, against a loopback server that lists 5,000 to
// 80,000 rooms. Goal: growth per doubling at most 2.1.
//
//   build-rel/bench/listing/confab_listing_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/listing/ConfabListing.h"
#include "bench/listing/ListServer.h"
#include "bench/support/GrowthReport.h"

namespace {

void HostListingToPainted(benchmark::State& state) {
    const int rooms = static_cast<int>(state.range(0));
    benchlisting::ListServer server(rooms, benchlisting::EndMark::Quit);
    if (!server.Start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    benchlisting::ConfabListing confab;
    // A LIST per round: more than the component's output pace lets through at once.
    confab.UnthrottleOutput();
    if (!confab.Login("127.0.0.1:" + std::to_string(server.port()), rooms)) {
        state.SkipWithError(confab.Error().c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        double secs = confab.ListRooms(rooms);
        if (secs < 0) {
            state.SkipWithError(confab.Error().c_str());
            return;
        }
        state.SetIterationTime(secs);
        seconds += secs;
    }
    state.counters["us_per_row"] =
        seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(rooms);
    state.SetLabel("rows made by the control's room-answer handler");
}
BENCHMARK(HostListingToPainted)
    ->ArgName("rooms")
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::SetGoal("HostListingToPainted", bench::Measure::GrowthPerDoubling, 2.1);
    return bench::RunWithGrowthReport(argc, argv);
}
