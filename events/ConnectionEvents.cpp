// The connection state of the chat protocol control.
#include "control/ConfabCtrl.h"

void CConfabCtrl::OnConnectionStateMschatpr(std::int32_t) {
    // Not built yet.
}
