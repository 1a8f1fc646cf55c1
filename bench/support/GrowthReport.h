// Growth of a benchmark across its sizes, printed after the usual table of one run.
//
// A family is every run of one benchmark that differs only in its last argument, the
// size (".../members:1000", ".../members:2000"). For each family the report gives the
// time at each size and the growth per doubling of the size, time(2n) / time(n); for a
// family that sets the counter "us_per_row" it also gives that counter at the largest
// size over the smallest. A goal set with SetGoal is printed beside the figure with
// "ok" or "MISSED"; a missed goal does not change the exit status.
//
//   int main(int argc, char** argv) {
//       bench::SetGoal("MemberList", bench::Measure::GrowthPerDoubling, 2.3);
//       return bench::RunWithGrowthReport(argc, argv);
//   }
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

enum class Measure {
    GrowthPerDoubling,   // the largest time(2n) / time(n) of the family
    PerRowLastOverFirst  // counter us_per_row at the largest size over the smallest
};

struct Goal {
    std::string prefix;  // families whose name starts with this
    Measure measure;
    double limit;
};

inline std::vector<Goal>& Goals() {
    static std::vector<Goal> goals;
    return goals;
}

inline void SetGoal(std::string prefix, Measure measure, double limit) {
    Goals().push_back({std::move(prefix), measure, limit});
}

class GrowthReporter : public benchmark::ConsoleReporter {
public:
    GrowthReporter() : benchmark::ConsoleReporter(isatty(1) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            Take(run);
        }
    }

    void Finalize() override {
        benchmark::ConsoleReporter::Finalize();
        if (families_.empty()) {
            return;
        }
        std::printf("\nGrowth by size (time per iteration; growth = time(2n) / time(n)):\n");
        for (auto& [name, points] : families_) {
            std::sort(points.begin(), points.end(),
                      [](const Point& a, const Point& b) { return a.size < b.size; });
            PrintFamily(name, points);
        }
        std::fflush(stdout);
    }

private:
    struct Point {
        double size;
        double time;      // in the run's unit
        double usPerRow;  // < 0 when the run has no such counter
        const char* unit;
    };

    void Take(const Run& run) {
        if (run.error_occurred) {
            return;
        }
        // With repetitions the median, reported after the single runs, replaces them.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
            return;
        }
        std::string args = run.run_name.args;
        std::size_t slash = args.rfind('/');
        std::string last = slash == std::string::npos ? args : args.substr(slash + 1);
        std::string rest = slash == std::string::npos ? std::string() : args.substr(0, slash);
        std::size_t colon = last.find(':');
        std::string number = colon == std::string::npos ? last : last.substr(colon + 1);
        char* end = nullptr;
        double size = std::strtod(number.c_str(), &end);
        if (number.empty() || end == number.c_str()) {
            return;
        }
        std::string family = run.run_name.function_name;
        if (!rest.empty()) {
            family += "/" + rest;
        }
        auto counter = run.counters.find("us_per_row");
        Point p{size, run.GetAdjustedRealTime(),
                counter == run.counters.end() ? -1.0 : static_cast<double>(counter->second),
                benchmark::GetTimeUnitString(run.time_unit)};
        auto& points = families_[family];
        auto same = std::find_if(points.begin(), points.end(),
                                 [&](const Point& q) { return q.size == size; });
        if (same != points.end()) {
            *same = p;
        } else {
            points.push_back(p);
        }
    }

    static const Goal* GoalFor(const std::string& family, Measure m) {
        const Goal* found = nullptr;
        for (const Goal& g : Goals()) {
            if (g.measure == m && family.rfind(g.prefix, 0) == 0 &&
                (!found || g.prefix.size() > found->prefix.size())) {
                found = &g;
            }
        }
        return found;
    }

    static void PrintVerdict(const Goal* goal, double value) {
        if (goal) {
            std::printf("  (goal <= %.2f: %s)", goal->limit,
                        value <= goal->limit ? "ok" : "MISSED");
        }
        std::printf("\n");
    }

    static void PrintFamily(const std::string& name, const std::vector<Point>& points) {
        std::printf("  %s\n    size   ", name.c_str());
        for (const Point& p : points) {
            std::printf("%12.0f", p.size);
        }
        std::printf("\n    %-7s", points.front().unit);
        for (const Point& p : points) {
            std::printf("%12.3f", p.time);
        }
        std::printf("\n");
        double worst = 0;
        bool any = false;
        std::printf("    growth ");
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            double ratio = points[i].time > 0 ? points[i + 1].time / points[i].time : 0;
            // Sizes that do not double are scaled to a doubling.
            double steps = std::log2(points[i + 1].size / points[i].size);
            double perDoubling = steps > 0 ? std::pow(ratio, 1.0 / steps) : ratio;
            std::printf("%12.2f", perDoubling);
            worst = std::max(worst, perDoubling);
            any = true;
        }
        if (any) {
            std::printf("\n    growth per doubling at most %.2f", worst);
            PrintVerdict(GoalFor(name, Measure::GrowthPerDoubling), worst);
        } else {
            std::printf("\n");
        }
        const Point& first = points.front();
        const Point& last = points.back();
        if (first.usPerRow > 0 && last.usPerRow >= 0) {
            std::printf("    us per row %.3f at %.0f, %.3f at %.0f: %.2f x", first.usPerRow,
                        first.size, last.usPerRow, last.size, last.usPerRow / first.usPerRow);
            PrintVerdict(GoalFor(name, Measure::PerRowLastOverFirst),
                         last.usPerRow / first.usPerRow);
        }
    }

    std::map<std::string, std::vector<Point>> families_;
};

// Initialize, run every benchmark the flags select with the growth report, shut down.
inline int RunWithGrowthReport(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
