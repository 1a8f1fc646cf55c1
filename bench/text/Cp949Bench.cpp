// Throughput of the CP949 conversions on chat-sized and listing-sized texts.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/Cp949.h"

namespace {

std::string MixedText(std::size_t bytes) {
    const std::string piece = text::Utf8ToCp949("안녕하세요, 대화방에 오신 것을 환영합니다! hello 123 ");
    std::string s;
    while (s.size() < bytes) s += piece;
    return text::TruncateBytes(s, bytes);
}

void Cp949ToUtf16(benchmark::State& state) {
    const std::string s = MixedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::Cp949ToUtf16(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Utf16ToCp949(benchmark::State& state) {
    const std::u16string s = text::Cp949ToUtf16(MixedText(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::Utf16ToCp949(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Cp949ToUtf8(benchmark::State& state) {
    const std::string s = MixedText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text::Cp949ToUtf8(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(Cp949ToUtf16)->Arg(32)->Arg(400)->Arg(64 << 10);
BENCHMARK(Utf16ToCp949)->Arg(32)->Arg(400)->Arg(64 << 10);
BENCHMARK(Cp949ToUtf8)->Arg(32)->Arg(400)->Arg(64 << 10);

BENCHMARK_MAIN();
