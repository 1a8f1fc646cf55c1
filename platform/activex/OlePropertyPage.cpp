/*
 * Keeps a page's modified flag and passes its changes, and the page's own OK and Cancel, to the
 * parent frame as messages. Apply runs the data exchange, whose PostProcessing clears the flag.
 */
#include "platform/activex/OlePropertyPage.h"

#include "platform/ui/DataExchange.h"
#include "platform/ui/Resources.h"

namespace activex {

COlePropertyPage::COlePropertyPage(int templateId, int captionId)
    : ui::CDialogBox(templateId, nullptr), m_captionId(captionId) {}

COlePropertyPage::~COlePropertyPage() = default;

std::string COlePropertyPage::GetCaption() const {
    return ui::CResources::LoadString(m_captionId);
}

void COlePropertyPage::SetObjects(std::vector<automation::Ref<automation::Dispatch>> objects) {
    m_objects = std::move(objects);
}

void COlePropertyPage::SetModifiedFlag(bool modified) {
    // Set before sending, because the frame reads IsModified while it handles PSM_CHANGED.
    m_modified = modified;
    if (ui::CWnd* frame = GetParent()) {
        frame->SendMessage(PSM_CHANGED);
    }
}

bool COlePropertyPage::Apply() {
    return UpdateData(true);
}

void COlePropertyPage::PostProcessing(ui::CDataExchange& dx) {
    // Loading values into the page, or a failed save, leaves the flag as it was.
    if (dx.IsSaving() && !dx.Failed()) {
        m_modified = false;
    }
}

// Sent as a click on the frame's button, so every page is applied and not just this one.
void COlePropertyPage::OnOK() {
    if (ui::CWnd* frame = GetParent()) {
        frame->SendMessage(ui::WM_COMMAND, ui::MakeWParam(ui::IDOK, ui::BN_CLICKED), 0);
    }
}

void COlePropertyPage::OnCancel() {
    if (ui::CWnd* frame = GetParent()) {
        frame->SendMessage(ui::WM_COMMAND, ui::MakeWParam(ui::IDCANCEL, ui::BN_CLICKED), 0);
    }
}

}  // namespace activex
