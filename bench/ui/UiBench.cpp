// Benchmarks of the window layer: sorted inserts into a report list (against a bare
// sorted vector of pointers) and coloured appends to the history view.
//
//   bench_ui --benchmark_filter=Sorted   time(20000) / time(10000) at most 2.5, and the
//                                        list at most 3 times the bare vector
//   bench_ui --benchmark_filter=History  counter last_over_first at most 1.3
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/HistoryView.h"
#include "platform/ui/ReportList.h"

namespace {

// Deterministic names of mixed Hangul and Latin, in no particular order.
std::vector<std::string> Names(int n) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    const std::string syllables[] = {KO("김"), KO("이"), KO("박"), KO("최"),
                                     KO("정"), KO("강"), KO("조"), KO("윤")};
    unsigned x = 12345;
    for (int i = 0; i < n; ++i) {
        // A linear congruential step; unsigned overflow wraps, so it needs no guard, and the fixed
        // start value gives every run the same names. The picks below shift the low bits away
        // because in such a generator those repeat after short cycles. Names may still repeat.
        x = x * 1103515245u + 12345u;
        std::string s = syllables[(x >> 16) % 8] + syllables[(x >> 20) % 8];
        s += "user" + std::to_string((x >> 8) % 100000);
        out.push_back(s);
    }
    return out;
}

// Falls back to the offscreen platform so the benchmarks run without a display; a value already in
// the environment wins. The variable must be set before the application object exists, since Qt
// chooses its platform plugin when that is constructed.
void EnsureQt() {
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    ui::EnsureApplication();
}

// Times filling a sorted list with n unordered names, two columns a row. Doubling n should about
// double the time if an insert costs nearly the same at either size; shifting or scanning all rows
// would push the ratio towards 4.
void BM_SortedListInsert(benchmark::State& state) {
    EnsureQt();
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> names = Names(n);
    ui::CWnd top;
    top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 600, 400), nullptr, 0);
    for (auto _ : state) {
        // Creating the window and its columns stays out of the measured time.
        state.PauseTiming();
        auto list = std::make_unique<ui::CReportList>();
        list->Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::LVS_REPORT | ui::LVS_SINGLESEL |
                         ui::LVS_SORTASCENDING,
                     ui::CRect(0, 0, 500, 300), &top, 1002);
        list->InsertColumn(0, "name", 100);
        list->InsertColumn(1, "id", 100);
        int last = -1;
        state.ResumeTiming();
        for (const std::string& name : names) {
            // The sort style decides where a row lands, so the second column is written at the
            // index InsertItem returned, not at the one asked for.
            last = list->InsertItem(last + 1, name);
            list->SetItemText(last, 1, name);
        }
        benchmark::DoNotOptimize(last);
        state.PauseTiming();
        // Destroyed while the clock is stopped, so that freeing n rows does not count as
        // inserting.
        list.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_SortedListInsert)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The floor to compare the list with: a binary search and a pointer insert for each name. The rows
// point into names, which must not change while they are in use.
void BM_SortedVectorBaseline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> names = Names(n);
    for (auto _ : state) {
        std::vector<const std::string*> rows;
        for (const std::string& name : names) {
            // Compares the strings, not the addresses; upper_bound puts a repeated name after its
            // equals.
            auto it = std::upper_bound(
                rows.begin(), rows.end(), &name,
                [](const std::string* a, const std::string* b) { return *a < *b; });
            auto at = rows.insert(it, &name);
            benchmark::DoNotOptimize(at - rows.begin());
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SortedVectorBaseline)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_HistoryAppend100k(benchmark::State& state) {
    EnsureQt();
    constexpr int kLines = 100000;
    constexpr int kChunk = 10000;
    ui::CWnd top;
    top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 600, 400), nullptr, 0);
    const std::string nick = KO("김철수");
    const std::string text = KO("안녕하세요, 반갑습니다.") + " hello";
    const ui::COLORREF colours[] = {ui::RGB(255, 0, 0), ui::RGB(0, 0, 255), ui::RGB(0, 0, 0)};
    for (auto _ : state) {
        ui::CHistoryView view;
        view.CreateEx(ui::WS_EX_CLIENTEDGE, 0x50200044, ui::CRect(0, 0, 400, 300), &top, -1);
        view.SetTabStops({1300});
        double first = 0;
        double last = 0;
        // Started after the view is created, so the chunk figures cover only appends and event
        // handling, while the benchmark's own time includes the creation.
        auto chunkStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kLines; ++i) {
            ui::COLORREF c = colours[i % 3];
            view.Append(nick, c);
            view.Append("\t:  ", c);
            view.Append(text, c);
            view.Append("\n", c);
            if (i % 100 == 99) {
                QApplication::processEvents();  // the event loop runs between messages
            }
            // True at i = 9999, 19999 and so on up to 99999: ten chunks. The first sets both
            // figures, each later one overwrites last; 100 ms then 130 ms gives a last_over_first
            // of 1.3.
            if (i % kChunk == kChunk - 1) {
                auto now = std::chrono::steady_clock::now();
                double ms = std::chrono::duration<double, std::milli>(now - chunkStart).count();
                if (i == kChunk - 1) {
                    first = ms;
                }
                last = ms;
                chunkStart = now;
            }
        }
        state.counters["first10k_ms"] = first;
        state.counters["last10k_ms"] = last;
        state.counters["last_over_first"] = last / first;
    }
}
// One pass is enough, as it already appends 100000 lines and compares its own chunks.
BENCHMARK(BM_HistoryAppend100k)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
