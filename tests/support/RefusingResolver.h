// A name server on a loopback address of its own that answers every question with "no such
// name" at once, so that a server's lookups of its clients end without a wait and without
// leaving the machine. Port 53 needs root; without it start() fails.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace confab::test {

class RefusingResolver {
public:
    RefusingResolver() = default;
    ~RefusingResolver();
    RefusingResolver(const RefusingResolver&) = delete;
    RefusingResolver& operator=(const RefusingResolver&) = delete;

    bool start();
    void stop();
    bool running() const { return fd_ >= 0; }
    // The address it answers on, for a resolver file's "nameserver" line.
    const std::string& address() const { return address_; }
    // Questions answered so far.
    int answered() const { return answered_.load(); }

private:
    void serve();

    int fd_ = -1;
    int wake_[2] = {-1, -1};
    std::string address_;
    std::atomic<int> answered_{0};
    std::thread thread_;
};

}  // namespace confab::test
