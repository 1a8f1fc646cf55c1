// Listing rooms and users, and switching tabs.
#include "control/ConfabCtrl.h"

void CConfabCtrl::ListChannels(const std::string&, const std::string&) {
    // Not built yet.
}

void CConfabCtrl::ListUsers(const std::string&, const std::string&) {
    // Not built yet.
}

void CConfabCtrl::OnSelChangeTab(const ui::CNotifyHeader&, ui::LRESULT&) {
    // Not built yet.
}

void CConfabCtrl::OnClickLscChannels(const ui::CNotifyHeader&, ui::LRESULT&) {
    // Not built yet.
}
