// The event loop seen from the automation runtime: the one place where work can be
// queued to run later on the user-interface thread. The window layer installs the real
// loop; tests of the runtime install a manual one.
#pragma once

#include <functional>

namespace automation {

class EventLoop {
public:
    virtual ~EventLoop() = default;
    // Runs task later, on the loop's thread, after the current call has returned.
    virtual void Post(std::function<void()> task) = 0;
};

// The loop in use; nullptr until one is installed.
EventLoop* CurrentEventLoop();
// Installs loop (not owned) and returns the previous one.
EventLoop* InstallEventLoop(EventLoop* loop);

}  // namespace automation
