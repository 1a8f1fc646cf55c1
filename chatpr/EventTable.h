// The events the component fires at the control's sink: dispids and parameter kinds.
#pragma once

#include "platform/automation/DispatchMap.h"
#include "platform/mschatpr/Events.h"

namespace chatpr {

// The events and the values they carry, by the names of the interface.
namespace event = mschatpr::event;
namespace state = mschatpr::state;
namespace listdone = mschatpr::listdone;

// The whole event interface, one row per event, as the sink expects it.
const automation::EventMap& Events();

}  // namespace chatpr
