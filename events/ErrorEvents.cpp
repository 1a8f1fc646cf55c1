// Errors reported by the chat protocol control, and the events the control has no use for.
#include "control/ConfabCtrl.h"

void CConfabCtrl::OnErrorMschatpr(std::int32_t, const std::string&, const automation::Variant&) {
    // Not built yet.
}

void CConfabCtrl::OnChannelErrorMschatpr(automation::Dispatch*, std::int32_t, const std::string&) {
    // Not built yet.
}

// Bound only so that these events are known; they change nothing, and the flag of
// 131 keeps the value the component passed.
void CConfabCtrl::OnIgnored114Mschatpr(automation::Dispatch*, std::int32_t) {}

void CConfabCtrl::OnIgnored125Mschatpr(automation::Dispatch*) {}

void CConfabCtrl::OnIgnored127Mschatpr(automation::Dispatch*, automation::Dispatch*, std::int32_t) {
}

void CConfabCtrl::OnIgnored129Mschatpr(std::int32_t, const std::string&) {}

void CConfabCtrl::OnIgnored131Mschatpr(const std::string&, const std::string&,
                                       const automation::Variant&, bool*) {}
