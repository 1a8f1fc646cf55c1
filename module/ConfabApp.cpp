/*
 * Enables control containment before the base module initialises; exit adds nothing.
 */
#include "module/ConfabApp.h"

bool CConfabApp::InitInstance() {
    activex::EnableControlContainer();
    return activex::COleControlModule::InitInstance();
}

int CConfabApp::ExitInstance() {
    return activex::COleControlModule::ExitInstance();
}
