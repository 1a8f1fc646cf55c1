/*
 * Ties the page to its dialog and caption; its data exchange transfers no values and ends with
 * PostProcessing.
 */
#include "module/ConfabPropPage.h"

#include "platform/ui/DataExchange.h"
#include "resources/ResourceIds.h"

CConfabPropPage::CConfabPropPage()
    : activex::COlePropertyPage(IDD_PROPPAGE_CONFAB, IDS_CONFAB_PPG_CAPTION) {}

void CConfabPropPage::DoDataExchange(ui::CDataExchange& dx) {
    PostProcessing(dx);
}
