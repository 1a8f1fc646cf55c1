// Rooms opening and closing, members arriving, leaving, changing and kicked.
#include "control/ConfabCtrl.h"

void CConfabCtrl::OnChannelState(automation::Dispatch*, std::int32_t) {
    // Not built yet.
}

void CConfabCtrl::OnListDoneMschatpr(automation::Dispatch*, std::int32_t) {
    // Not built yet.
}

void CConfabCtrl::OnAddMemberMschatpr(automation::Dispatch*, const std::string&,
                                      automation::Dispatch*) {
    // Not built yet.
}

void CConfabCtrl::OnRemoveMemberMschatpr(automation::Dispatch*, const std::string&) {
    // Not built yet.
}

void CConfabCtrl::OnMemberPropertyMschatpr(automation::Dispatch*, automation::Dispatch*) {
    // Not built yet.
}

void CConfabCtrl::OnMemberPropertyChangedMschatpr(automation::Dispatch*, const std::string&,
                                                  const std::string&, const std::string&,
                                                  const automation::Variant&,
                                                  const automation::Variant&) {
    // Not built yet.
}

void CConfabCtrl::OnKickMemberMschatpr(automation::Dispatch*, const std::string&,
                                       const std::string&, const std::string&) {
    // Not built yet.
}
