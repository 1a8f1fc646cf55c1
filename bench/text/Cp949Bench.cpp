// Throughput of the CP949 conversions on chat-sized and listing-sized texts, mixed Korean
// and ASCII (ascii:0) or all ASCII as room names and most wire text are (ascii:1).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/Cp949.h"

namespace {

// Repeats one phrase until it covers the size in range(0), then cuts it back to that size;
// range(1) picks the phrase. The ASCII phrase has 44 bytes, so a size of 400 takes ten copies, 440
// bytes, cut to 400.
std::string Text(const benchmark::State& state) {
    const std::string piece =
        state.range(1) != 0
            ? std::string("#room123456 topic of room 123456, hello 123 ")
            : text::Utf8ToCp949("안녕하세요, 대화방에 오신 것을 환영합니다! hello 123 ");
    const auto bytes = static_cast<std::size_t>(state.range(0));
    std::string s;
    while (s.size() < bytes) {
        s += piece;
    }
    return text::TruncateBytes(s, bytes);
}

void Cp949ToUtf16(benchmark::State& state) {
    const std::string s = Text(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::Cp949ToUtf16(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Utf16ToCp949(benchmark::State& state) {
    // The input is converted once, ahead of the loop, so only the way back to CP949 is timed.
    const std::u16string s = text::Cp949ToUtf16(Text(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::Utf16ToCp949(s));
    }
    // Counts the CP949 bytes asked for, not the UTF-16 input, so the rate compares with the other
    // two benchmarks.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Cp949ToUtf8(benchmark::State& state) {
    const std::string s = Text(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::Cp949ToUtf8(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The argument order must match what Text reads: bytes as range(0), ascii as range(1).
void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bytes", "ascii"});
    for (int ascii : {0, 1}) {
        for (int bytes : {32, 400, 64 << 10}) {
            b->Args({bytes, ascii});
        }
    }
}

}  // namespace

BENCHMARK(Cp949ToUtf16)->Apply(Sizes);
BENCHMARK(Utf16ToCp949)->Apply(Sizes);
BENCHMARK(Cp949ToUtf8)->Apply(Sizes);

BENCHMARK_MAIN();
