// Lines per second through the IRC parser and line reader (published compiled parsers
// take 0.1 to 2 microseconds a line), and bytes per second through the splitter.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "chatpr/irc/Encoding.h"
#include "chatpr/irc/LineReader.h"
#include "chatpr/irc/Parser.h"
#include "chatpr/irc/Splitter.h"

namespace {

using namespace chatpr::irc;

// What a busy channel sends: messages (some tagged), joins, names, pings.
const std::vector<std::string>& Lines() {
    // Built on the first call and shared afterwards. The mix covers a tagged line, prefixes with
    // and without a user, numerics, and a line with no prefix, so one fast path cannot decide the
    // result.
    static const std::vector<std::string> lines{
        ":kim!~kim@10.0.0.1 PRIVMSG #lobby :안녕하세요 여러분, 오늘 날씨가 좋네요",
        "@time=2026-01-01T12:00:00.000Z;msgid=Ab3dE :lee!lee@host.example PRIVMSG #lobby "
        ":/blue 반갑습니다",
        ":park!park@192.168.1.20 JOIN :#lobby",
        ":irc.example.org 353 me = #lobby :@kim +lee park choi jung kang cho yoon jang lim",
        "PING :irc.example.org",
        ":irc.example.org 322 me #lobby 12 :[+nt] 잡담방입니다",
        ":choi!choi@host KICK #lobby park :그만하세요",
        ":jung!jung@host NOTICE me :\x01VERSION\x01",
    };
    return lines;
}

// One iteration parses one line, taking the eight in turn. They differ in length, so the bytes are
// added up as they are used instead of being worked out from the iteration count.
void BM_ParseLine(benchmark::State& state) {
    const auto& lines = Lines();
    std::size_t i = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string& line = lines[i++ % lines.size()];
        auto m = ParseLine(line);
        // Without this the compiler could drop a parse whose result is never read.
        benchmark::DoNotOptimize(m);
        bytes += line.size();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ParseLine);

// One iteration handles 125 times 8, or 1000, lines that arrive in a single block. The reader is
// made anew each time so that no buffered rest carries over, and its construction is part of the
// measured time.
void BM_ReadAndParse(benchmark::State& state) {
    std::string stream;
    for (int k = 0; k < 125; ++k) {
        for (const auto& l : Lines()) {
            stream += l + "\r\n";
        }
    }
    std::size_t perRound = 125 * Lines().size();
    for (auto _ : state) {
        LineReader reader;
        reader.Append(stream);
        while (auto line = reader.Next()) {
            auto m = ParseLine(*line);
            benchmark::DoNotOptimize(m);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * perRound));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ReadAndParse);

// The phrase is 44 bytes in UTF-8 (14 syllables of three bytes and two spaces), so the loop stops
// at 91 copies, or 4004 bytes. Three-byte characters rarely end exactly on the limit of 400, which
// makes the splitter look for a boundary.
void BM_SplitHangul(benchmark::State& state) {
    std::string text;
    while (text.size() < 4000) {
        text += "가나다라마바사 아자차카타파하 ";
    }
    for (auto _ : state) {
        auto pieces = SplitText(text, 400, WireEncoding::Utf8);
        benchmark::DoNotOptimize(pieces);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SplitHangul);

// One item is one short text that is already UTF-8, so this shows the cost of the case with no
// conversion between encodings.
void BM_DecodeFromWire(benchmark::State& state) {
    const std::string text = "안녕하세요 여러분, 오늘 날씨가 좋네요";
    for (auto _ : state) {
        auto s = DecodeFromWire(text, WireEncoding::Utf8);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DecodeFromWire);

}  // namespace

BENCHMARK_MAIN();
