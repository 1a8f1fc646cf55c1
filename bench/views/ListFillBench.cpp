// A listing streaming into a shown room list or user list: rows added with AddRow and
// SetRowText, in the server's unsorted order, while the event loop gets a turn every
// 8 ms (as it does between socket reads), or every 100 rows; then the loop runs until
// the list is drawn. Reported as microseconds per row, 10,000 to 160,000 rows.
// Goal: us per row at 160,000 at most 1.2 times that at 10,000.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"
#include "views/ChannelListCtrl.h"
#include "views/UserListCtrl.h"

namespace {

enum Turns { kEvery8ms = 0, kEvery100Rows = 1 };

struct Listing {
    std::string name;
    std::string cells[3];
};

// Rows as a server sends them: in its own order, not sorted.
std::vector<Listing> Rooms(int n) {
    std::vector<Listing> out(static_cast<std::size_t>(n));
    unsigned x = 2463534242u;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        const std::string id = std::to_string(x % 1000000);
        auto& r = out[static_cast<std::size_t>(i)];
        r.name = KO("대화방") + id;
        r.cells[0] = KO("주제") + " " + id;
        r.cells[1] = (x & 1) ? KO("공개") : KO("비공개");
        r.cells[2] = std::to_string(x % 20) + "/20";
    }
    return out;
}

std::vector<Listing> Users(int n) {
    std::vector<Listing> out = Rooms(n);
    for (auto& u : out) {
        u.name = KO("사용자") + u.cells[0].substr(u.cells[0].size() - 4);
        u.cells[0] = "~" + u.name;
        u.cells[1] = KO("대화방") + u.cells[2];
    }
    return out;
}

template <class List>
void Fill(benchmark::State& state, const std::vector<Listing>& rows, int columns) {
    const int turns = static_cast<int>(state.range(0));
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto top = std::make_unique<ui::CWnd>();
        top->Create(ui::WS_VISIBLE, ui::CRect(0, 0, 640, 480), nullptr, 0);
        auto list = std::make_unique<List>();
        list->Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 620, 440), top.get(), 1002);
        ui::CApplication::ProcessPendingEvents();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        auto lastTurn = start;
        int sinceTurn = 0;
        for (const Listing& r : rows) {
            list->AddRow(r.name);
            for (int c = 1; c < columns; ++c) {
                list->SetRowText(c, r.cells[c - 1]);
            }
            ++sinceTurn;
            bool turn = false;
            if (turns == kEvery100Rows) {
                turn = sinceTurn == 100;
            } else if ((sinceTurn & 63) == 0) {
                auto now = std::chrono::steady_clock::now();
                turn = now - lastTurn >= std::chrono::milliseconds(8);
            }
            if (turn) {
                QCoreApplication::processEvents();
                lastTurn = std::chrono::steady_clock::now();
                sinceTurn = 0;
            }
        }
        ui::CApplication::ProcessPendingEvents();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        benchmark::DoNotOptimize(list->GetItemCount());
        list.reset();
        top.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_row"] =
        seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(rows.size());
}

void RoomListFill(benchmark::State& state) {
    Fill<CChannelListCtrl>(state, Rooms(static_cast<int>(state.range(1))), 4);
}

void UserListFill(benchmark::State& state) {
    Fill<CUserListCtrl>(state, Users(static_cast<int>(state.range(1))), 3);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"turns", "rows"});
    for (int turns : {kEvery8ms, kEvery100Rows}) {
        for (int rows = 10000; rows <= 160000; rows *= 2) {
            b->Args({turns, rows});
        }
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(RoomListFill)->Apply(Sizes);
BENCHMARK(UserListFill)->Apply(Sizes);

}  // namespace
