// A big channel filling up: N members joining one after another, each JOIN through the whole
// session on a scripted link (no socket). Finding a member must not grow with the channel.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/chatpr/component/LinkedComponent.h"

namespace {

void JoinsToOneChannel(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        chatpr::test::LinkedComponent comp;
        comp.LogIn();
        comp.Enter("#big", "@op");
        std::vector<std::string> lines;
        lines.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            lines.push_back(":user" + std::to_string(i) + "!u@h JOIN #big");
        }
        state.ResumeTiming();
        comp.Feed(lines);
        comp.rec().Clear();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(JoinsToOneChannel)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
