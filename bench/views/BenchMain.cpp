// The views need the window layer's application; without a display they run offscreen.
#include <cstdlib>

#include "bench/support/GrowthReport.h"
#include "platform/ui/Application.h"
#include "resources/ResourceSet.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::EnsureApplication();
    resources::RegisterAll();
    bench::SetGoal("MemberList", bench::Measure::GrowthPerDoubling, 2.3);
    bench::SetGoal("RoomListFill", bench::Measure::PerRowLastOverFirst, 1.2);
    bench::SetGoal("UserListFill", bench::Measure::PerRowLastOverFirst, 1.2);
    return bench::RunWithGrowthReport(argc, argv);
}
