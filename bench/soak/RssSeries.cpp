/*
 * Reads a process's resident size from its status file and fits a straight line through the
 * samples to tell growth from a steady level.
 */
#include "bench/soak/RssSeries.h"

#include <fstream>
#include <sstream>
#include <string>

namespace soak {

std::optional<long> ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::istringstream in(line.substr(6));
            long kb = 0;
            if (in >> kb) {
                return kb;
            }
        }
    }
    // Reached when the file could not be opened or held no readable VmRSS line.
    return std::nullopt;
}

std::vector<RssSeries::Sample> RssSeries::After(double from) const {
    std::vector<Sample> out;
    for (const Sample& s : m_samples) {
        if (s.at >= from) {
            out.push_back(s);
        }
    }
    return out;
}

std::optional<double> RssSeries::SlopeMbPerHour(double from) const {
    std::vector<Sample> s = After(from);
    if (s.size() < 3) {
        return std::nullopt;
    }
    double n = static_cast<double>(s.size());
    double mx = 0;
    double my = 0;
    for (const Sample& p : s) {
        mx += p.at / n;
        my += static_cast<double>(p.kb) / n;
    }
    // A steady rise of 1 kB per second makes sxy / sxx equal 1, which comes out as about 3.5 MB
    // per hour.
    double sxy = 0;
    double sxx = 0;
    for (const Sample& p : s) {
        sxy += (p.at - mx) * (static_cast<double>(p.kb) - my);
        sxx += (p.at - mx) * (p.at - mx);
    }
    // Samples all taken at one moment have no spread in time, and the division below would be by
    // zero.
    if (sxx <= 0) {
        return std::nullopt;
    }
    // kB per second to MB per hour.
    return sxy / sxx * 3600.0 / 1024.0;
}

}  // namespace soak
