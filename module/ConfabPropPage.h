// CConfabPropPage: the control's one property page (dialog 200, caption string 200). It
// binds no property.
#pragma once

#include "platform/activex/OlePropertyPage.h"

class CConfabPropPage : public activex::COlePropertyPage {
public:
    CConfabPropPage();

protected:
    void DoDataExchange(ui::CDataExchange& dx) override;
};
