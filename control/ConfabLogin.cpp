// Login and nickname change.
#include "control/ConfabCtrl.h"

void CConfabCtrl::Login() {
    // Not built yet.
}

void CConfabCtrl::ChangeNickname() {
    // Not built yet.
}
