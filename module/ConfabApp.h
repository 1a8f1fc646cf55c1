// CConfabApp: the module object of the Confab module.
#pragma once

#include "platform/activex/OleControlModule.h"

class CConfabApp : public activex::COleControlModule {
public:
    // The control holds the chat protocol control, so hosting controls comes first.
    bool InitInstance() override;
    int ExitInstance() override;
};
