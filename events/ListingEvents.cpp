// Answers to room and user listings, and property changes.
#include "control/ConfabCtrl.h"

void CConfabCtrl::OnUserPropertyMschatpr(automation::Dispatch*) {
    // Not built yet.
}

void CConfabCtrl::OnUserPropertyChangedMschatpr(const std::string&, const std::string&,
                                                const std::string&, const automation::Variant&,
                                                const automation::Variant&) {
    // Not built yet.
}

void CConfabCtrl::OnChannelPropertyMschatpr(automation::Dispatch*, automation::Dispatch*) {
    // Not built yet.
}

void CConfabCtrl::OnChannelPropertyChangedMschatpr(automation::Dispatch*, const std::string&,
                                                   const std::string&, const automation::Variant&,
                                                   const automation::Variant&) {
    // Not built yet.
}
