// A long conversation: 100,000 history lines of chat, whispers and events. The cost of a
// line must not grow with the history (the last 10,000 lines at most 1.3 times the first
// 10,000), and a short line should cost at most 250 bytes of heap.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"
#include "views/HistoryEdit.h"

namespace {

constexpr int kLines = 100000;
constexpr int kWindow = 10000;
// The event loop gets a turn now and then, as it would between arriving lines.
constexpr int kLinesPerTurn = 100;

constexpr unsigned kRoomStyle =
    ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_VSCROLL | ui::ES_AUTOVSCROLL | ui::ES_MULTILINE;

// Heap in use, large blocks (which the allocator maps on their own) included.
std::size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void AddMixedLine(CHistoryEdit& h, int i) {
    const std::string nick = KO("김철수") + std::to_string(i % 37);
    switch (i % 8) {
        case 0:
            h.AddMessage(nick, KO("안녕하세요, 다들 잘 지내시죠?"));
            break;
        case 1:
            h.AddMessage(nick, "/red " + KO("빨간 글씨로 인사합니다"));
            break;
        case 2:
            h.AddWhisper(nick, KO("몰래 하는 이야기"), i % 2 == 0);
            break;
        case 3:
            h.AddJoined(nick);
            break;
        case 4:
            h.AddMessage(nick, "hello everyone, how is it going?");
            break;
        case 5:
            h.AddLeft(nick);
            break;
        case 6:
            h.AddNicknameChange(nick + "_", nick);
            break;
        default:
            h.AddKicked(nick, i % 3 == 0 ? std::string() : KO("도배"));
            break;
    }
}

void HistoryMixedLines(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        ui::CWnd top;
        top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 600, 400), nullptr, 0);
        CHistoryEdit history;
        history.Create(kRoomStyle, ui::CRect(0, 0, 580, 380), &top, 1);
        double firstSeconds = 0;
        double lastSeconds = 0;
        Clock::time_point windowStart = Clock::now();
        for (int i = 0; i < kLines; ++i) {
            if (i == kLines - kWindow) {
                windowStart = Clock::now();
            }
            AddMixedLine(history, i);
            if (i % kLinesPerTurn == kLinesPerTurn - 1) {
                ui::CApplication::ProcessPendingEvents();
            }
            if (i == kWindow - 1) {
                firstSeconds = std::chrono::duration<double>(Clock::now() - windowStart).count();
            }
        }
        lastSeconds = std::chrono::duration<double>(Clock::now() - windowStart).count();
        state.counters["first10k_us_per_line"] = firstSeconds * 1e6 / kWindow;
        state.counters["last10k_us_per_line"] = lastSeconds * 1e6 / kWindow;
        state.counters["last_over_first"] = lastSeconds / firstSeconds;
        state.counters["target_last_over_first"] = 1.3;
        benchmark::DoNotOptimize(history.GetTextLength());
    }
}
BENCHMARK(HistoryMixedLines)->Iterations(1)->Unit(benchmark::kMillisecond);

// Heap growth of short chat lines, after the view has settled.
void HistoryShortLineMemory(benchmark::State& state) {
    for (auto _ : state) {
        ui::CWnd top;
        top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 600, 400), nullptr, 0);
        CHistoryEdit history;
        history.Create(kRoomStyle, ui::CRect(0, 0, 580, 380), &top, 1);
        for (int i = 0; i < 1000; ++i) {
            history.AddMessage("kim", "hi");
        }
        ui::CApplication::ProcessPendingEvents();
        malloc_trim(0);
        const std::size_t before = HeapInUse();
        for (int i = 0; i < kLines; ++i) {
            history.AddMessage("kim", "hi");
            if (i % kLinesPerTurn == kLinesPerTurn - 1) {
                ui::CApplication::ProcessPendingEvents();
            }
        }
        const std::size_t after = HeapInUse();
        state.counters["heap_bytes_per_short_line"] =
            (static_cast<double>(after) - static_cast<double>(before)) / kLines;
        state.counters["target_bytes_per_line"] = 250;
        benchmark::DoNotOptimize(history.GetTextLength());
    }
}
BENCHMARK(HistoryShortLineMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
