// A crowded room: members filled one by one with AddMember, each followed by its
// host-first pass. Reports the time for 1,000 and 2,000 members and how it grows.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"
#include "views/MemberListCtrl.h"

namespace {

void MemberListAddMembers(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ui::CWnd top;
        top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 300, 400), nullptr, 0);
        CMemberListCtrl list;
        list.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 200, 380), &top, 1);
        list.AddColumn(KO("대화명"), 88);
        list.AddColumn(KO("아이디"), 88);
        state.ResumeTiming();
        for (int i = 0; i < members; ++i) {
            // A host now and then: most passes scan the whole list and find none.
            list.AddMember(KO("사용자") + std::to_string(i), i % 500 == 0);
        }
        ui::CApplication::ProcessPendingEvents();
        state.PauseTiming();
        benchmark::DoNotOptimize(list.GetItemCount());
        list.DestroyWindow();
        top.DestroyWindow();
        state.ResumeTiming();
    }
    state.counters["time_per_member"] = benchmark::Counter(
        static_cast<double>(members),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetComplexityN(members);
}
BENCHMARK(MemberListAddMembers)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
