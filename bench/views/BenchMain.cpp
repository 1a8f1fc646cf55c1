// The views need the window layer's application; without a display they run offscreen.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/ui/Application.h"
#include "resources/ResourceSet.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ui::EnsureApplication();
    resources::RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
