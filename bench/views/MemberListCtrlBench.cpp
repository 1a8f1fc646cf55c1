// A crowded room's member list: members arriving one by one (each AddMember followed by
// its host-first pass), then every member removed, renamed or given new modes, at 1,000
// to 16,000 members, with no host, one host (the first member) or a host every 500.
// Goal: growth per doubling at most 2.3 for each operation and host pattern.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Cp949.h"
#include "platform/ui/Application.h"
#include "platform/ui/Wnd.h"
#include "views/MemberListCtrl.h"

namespace {

enum Hosts { kNoHost = 0, kOneHost = 1, kHostEvery500 = 2 };
enum Operation { kAdd, kRemoveAll, kRename, kModes };

bool IsHost(int hosts, int i) {
    return (hosts == kOneHost && i == 0) || (hosts == kHostEvery500 && i % 500 == 0);
}

std::string Nickname(int i) {
    return KO("사용자") + std::to_string(i);
}

// A shown room window with its member list, as the room makes it.
struct Room {
    Room() {
        top.Create(ui::WS_VISIBLE, ui::CRect(0, 0, 300, 400), nullptr, 0);
        list.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(0, 0, 200, 380), &top, 1);
        list.AddColumn(KO("대화명"), 88);
        list.AddColumn(KO("아이디"), 88);
    }
    ~Room() {
        list.DestroyWindow();
        top.DestroyWindow();
    }
    ui::CWnd top;
    CMemberListCtrl list;
};

void Fill(CMemberListCtrl& list, int members, int hosts) {
    for (int i = 0; i < members; ++i) {
        list.AddMember(Nickname(i), IsHost(hosts, i));
    }
}

void MemberList(benchmark::State& state, Operation op) {
    const int hosts = static_cast<int>(state.range(0));
    const int members = static_cast<int>(state.range(1));
    std::vector<std::string> names;
    std::vector<std::string> renamed;
    for (int i = 0; i < members; ++i) {
        names.push_back(Nickname(i));
        renamed.push_back(KO("새이름") + std::to_string(i));
    }
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<Room>();
        if (op != kAdd) {
            Fill(room->list, members, hosts);
            ui::CApplication::ProcessPendingEvents();
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        CMemberListCtrl& list = room->list;
        switch (op) {
            case kAdd:
                Fill(list, members, hosts);
                break;
            case kRemoveAll:
                // In the order they came, as a room empties after a net split.
                for (const std::string& name : names) {
                    list.RemoveMember(name);
                }
                break;
            case kRename:
                for (int i = 0; i < members; ++i) {
                    list.RenameMember(renamed[static_cast<std::size_t>(i)],
                                      names[static_cast<std::size_t>(i)]);
                }
                break;
            case kModes:
                // Voice and other modes that leave the host bit as it was.
                for (int i = 0; i < members; ++i) {
                    list.UpdateMemberModes(names[static_cast<std::size_t>(i)],
                                           IsHost(hosts, i) ? 0x100 : 0x1);
                }
                break;
        }
        ui::CApplication::ProcessPendingEvents();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        benchmark::DoNotOptimize(list.GetItemCount());
        room.reset();
        state.ResumeTiming();
    }
    state.counters["us_per_member"] =
        seconds * 1e6 / static_cast<double>(state.iterations()) / static_cast<double>(members);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"hosts", "members"});
    for (int hosts : {kNoHost, kOneHost, kHostEvery500}) {
        for (int members = 1000; members <= 16000; members *= 2) {
            b->Args({hosts, members});
        }
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(MemberList, Add, kAdd)->Apply(Sizes);
BENCHMARK_CAPTURE(MemberList, RemoveAll, kRemoveAll)->Apply(Sizes);
BENCHMARK_CAPTURE(MemberList, Rename, kRename)->Apply(Sizes);
BENCHMARK_CAPTURE(MemberList, Modes, kModes)->Apply(Sizes);

}  // namespace
