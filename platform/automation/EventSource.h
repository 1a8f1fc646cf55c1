// An object that fires events: the host, or an owning control, connects its sink here.
#pragma once

#include "platform/automation/ConnectionPoint.h"

namespace automation {

class EventSource {
public:
    virtual ~EventSource();
    virtual ConnectionPoint& Events() = 0;
};

// The event source of an object, or nullptr when it fires none.
inline EventSource* EventSourceOf(Object* o) {
    return dynamic_cast<EventSource*>(o);
}

}  // namespace automation
