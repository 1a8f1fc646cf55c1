// Chat lines, whispers, notes and invitations.
#include "control/ConfabCtrl.h"

void CConfabCtrl::OnInvitationMschatpr(const std::string&, automation::Dispatch*) {
    // Not built yet.
}

void CConfabCtrl::OnPrivateMessageMschatpr(const std::string&, std::int32_t,
                                           const automation::Variant&, const automation::Variant&) {
    // Not built yet.
}

void CConfabCtrl::OnMessageMschatpr(automation::Dispatch*, const std::string&, std::int32_t,
                                    const automation::Variant&, const automation::Variant&,
                                    const automation::Variant&) {
    // Not built yet.
}
