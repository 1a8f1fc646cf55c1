// QtEventLoop: the automation runtime's event loop on Qt's: posted tasks run from
// Qt's event queue, in order, on the user-interface thread, together with posted
// window messages.
#pragma once

#include <functional>

#include "platform/automation/EventLoop.h"

namespace ui {

class QtEventLoop final : public automation::EventLoop {
public:
    void Post(std::function<void()> task) override;
};

}  // namespace ui
