// CPropertyFrame: the modal frame that shows a control's property pages, one tab each,
// with 확인 (OK), 취소 (Cancel) and 적용 (Apply). OK and Apply read every page back
// into its objects (a page that refuses keeps the frame open, on its tab); Apply is
// offered while a page is modified. ShowPropertyFrame is what a control module
// installs as the Properties verb (COleControl::SetPropertyFrame): it makes the pages
// by class id and shows them for the control.
#pragma once

#include <string>
#include <vector>

#include "platform/activex/OlePropertyPage.h"
#include "platform/automation/Guid.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/TabStrip.h"

namespace activex {

class COleControl;

class CPropertyFrame : public ui::CDialogBox {
public:
    // The frame's own template id and control ids.
    static constexpr int kTemplateId = 0x7F10;
    static constexpr int IDC_PAGE_TABS = 0x3020;
    static constexpr int ID_APPLY_NOW = 0x3021;

    CPropertyFrame(ui::CWnd* owner, std::string caption,
                   std::vector<automation::Ref<COlePropertyPage>> pages);
    ~CPropertyFrame() override;

    // Shows the frame until it is closed: IDOK or IDCANCEL (-1 without pages).
    int Run();

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    COlePropertyPage* GetPage(int index) const;
    int GetActivePage() const { return m_active; }
    void SetActivePage(int index);
    ui::CTabStrip& GetTabStrip() { return m_tabs; }

    // A page's modified flag changed.
    void OnPageModified();

    static const ui::CMessageMap<CPropertyFrame> kMessageMap;
    const ui::CMessageMapBase& GetMessageMap() const override { return kMessageMap; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnApplyNow();
    ui::LRESULT OnPageChanged(ui::WPARAM, ui::LPARAM);
    void OnSelChangeTabs();

private:
    bool ApplyAll();
    void LayOut();

    std::string m_caption;
    std::vector<automation::Ref<COlePropertyPage>> m_pages;
    ui::CTabStrip m_tabs;
    int m_active = 0;
};

// The control's property pages, made by class id (a page that cannot be made is left
// out), in a frame owned by the control, titled with its user type name. False when no
// page could be made.
bool ShowPropertyFrame(COleControl& control, const std::vector<automation::Guid>& pages);

}  // namespace activex
