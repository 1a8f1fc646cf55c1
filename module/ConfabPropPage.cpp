/*
 * Sets up a page without fields, whose data exchange consists solely of PostProcessing.
 */
#include "module/ConfabPropPage.h"

#include "control/ConfabIds.h"

CConfabPropPage::CConfabPropPage()
    : activex::COlePropertyPage(confab::IDD_PROPPAGE_CONFAB, confab::IDS_CONFAB_PPG_CAPTION) {}

void CConfabPropPage::DoDataExchange(ui::CDataExchange& dx) {
    PostProcessing(dx);
}
