// A process's resident memory over time, read from /proc, and its growth once warm.
#pragma once

#include <sys/types.h>

#include <optional>
#include <vector>

namespace soak {

// The resident set of a process in kilobytes (VmRSS), or nothing when it is gone.
std::optional<long> ResidentKb(pid_t pid);

class RssSeries {
public:
    struct Sample {
        double at = 0;  // seconds since the soak began
        long kb = 0;
    };

    void Add(double at, long kb) { m_samples.push_back({at, kb}); }
    const std::vector<Sample>& Samples() const { return m_samples; }
    // The samples from `from` on.
    std::vector<Sample> After(double from) const;
    // Least-squares growth of the samples from `from` on, in megabytes per hour; nothing
    // with fewer than three of them.
    std::optional<double> SlopeMbPerHour(double from) const;

private:
    std::vector<Sample> m_samples;
};

}  // namespace soak
