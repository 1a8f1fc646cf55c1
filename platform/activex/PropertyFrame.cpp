/*
 * Runs the modal frame around a control's property pages. ShowPropertyFrame makes the pages and
 * hands them the control; Run registers the frame's template and opens it; OnInitDialog then
 * builds the tabs, creates the page windows through LayOut and shows the first page. A tab's index
 * is also its page's index in m_pages. OK and Apply both go through ApplyAll, and pages report
 * changes by PSM_CHANGED, which decides whether Apply is enabled.
 */
#include "platform/activex/PropertyFrame.h"

#include <algorithm>

#include "platform/activex/OleControl.h"
#include "platform/automation/ClassTable.h"
#include "platform/text/Cp949.h"
#include "platform/ui/Resources.h"

namespace activex {

const ui::CMessageMap<CPropertyFrame> CPropertyFrame::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnBnClickedRow(ID_APPLY_NOW, &CPropertyFrame::OnApplyNow),
        ui::OnMessageRow(PSM_CHANGED, &CPropertyFrame::OnPageChanged),
        ui::OnNotifyRow(ui::TCN_SELCHANGE, IDC_PAGE_TABS, &CPropertyFrame::OnSelChangeTabs),
    }};

CPropertyFrame::CPropertyFrame(ui::CWnd* owner, std::string caption,
                               std::vector<automation::Ref<COlePropertyPage>> pages)
    : ui::CDialogBox(kTemplateId, owner),
      m_caption(std::move(caption)),
      m_pages(std::move(pages)) {}

CPropertyFrame::~CPropertyFrame() = default;

int CPropertyFrame::Run() {
    if (m_pages.empty()) {
        return -1;
    }
    // The buttons only; the tabs and pages are placed when the frame opens, to fit the
    // largest page.
    using ui::CControlKind;
    ui::CDialogTemplate t;
    t.id = kTemplateId;
    t.caption = m_caption;
    t.fontFace = "MS Sans Serif";
    t.pointSize = 8;
    t.cx = 180;
    t.cy = 60;
    t.controls = {
        {ui::IDOK,
         CControlKind::PushButton,
         KO("확인"),
         0,
         0,
         50,
         14,
         ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP,
         0,
         {}},
        {ui::IDCANCEL, CControlKind::PushButton, KO("취소"), 0, 0, 50, 14, ui::WS_TABSTOP, 0, {}},
        {ID_APPLY_NOW, CControlKind::PushButton, KO("적용"), 0, 0, 50, 14, ui::WS_TABSTOP, 0, {}},
    };
    // DoModal finds the template by the id given to the constructor, so it has to be registered
    // first.
    ui::CResources::RegisterDialog(t);
    const int result = DoModal();
    // The pages are reference counted and may outlive the frame, so their windows are closed here
    // explicitly.
    for (auto& page : m_pages) {
        page->CloseChild();
    }
    return result;
}

COlePropertyPage* CPropertyFrame::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[index].get() : nullptr;
}

void CPropertyFrame::SetActivePage(int index) {
    // An index out of range, or a page whose window was not created, leaves the current page
    // showing.
    if (GetPage(index) == nullptr || !GetPage(index)->HasWindow()) {
        return;
    }
    m_active = index;
    for (int i = 0; i < GetPageCount(); ++i) {
        m_pages[i]->ShowWindow(i == index ? ui::SW_SHOW : ui::SW_HIDE);
    }
    m_pages[index]->BringWindowToTop();
    // When the call comes from OnSelChangeTabs the strip already has this selection, and it is not
    // set again.
    if (m_tabs.HasWindow() && m_tabs.GetCurSel() != index) {
        m_tabs.SetCurSel(index);
    }
}

void CPropertyFrame::OnPageModified() {
    const bool any =
        std::any_of(m_pages.begin(), m_pages.end(), [](const auto& p) { return p->IsModified(); });
    if (ui::CWnd* apply = GetDlgItem(ID_APPLY_NOW)) {
        apply->EnableWindow(any);
    }
}

ui::LRESULT CPropertyFrame::OnPageChanged(ui::WPARAM, ui::LPARAM) {
    OnPageModified();
    return 0;
}

// The order matters: LayOut measures the first tab, so the tabs must be there, and SetActivePage
// ignores pages without a window, so LayOut must have created them.
bool CPropertyFrame::OnInitDialog() {
    ui::CDialogBox::OnInitDialog();
    m_tabs.Create(ui::WS_CHILD | ui::WS_VISIBLE, ui::CRect(), this, IDC_PAGE_TABS);
    for (int i = 0; i < GetPageCount(); ++i) {
        m_tabs.InsertItem(i, m_pages[i]->GetCaption(), i);
    }
    LayOut();
    SetActivePage(0);
    OnPageModified();
    return true;
}

// Sizes the frame from the inside out: largest page, tab strip, buttons, then the window itself.
// Distances start as dialog units and are mapped to pixels, so they follow the frame's font.
void CPropertyFrame::LayOut() {
    auto pixels = [this](int cx, int cy) {
        ui::CRect r(0, 0, cx, cy);
        MapDialogRect(r);
        return r;
    };
    const ui::CRect margin = pixels(7, 7);
    const ui::CRect gap = pixels(4, 4);
    const ui::CRect button = pixels(50, 14);
    // The pages in their own fonts first, to know the largest.
    int pageWidth = 0;
    int pageHeight = 0;
    for (auto& page : m_pages) {
        // A page whose window cannot be created keeps its tab but adds nothing to the size.
        if (page->CreateChild(this, {0, 0})) {
            ui::CRect r;
            page->GetClientRect(r);
            pageWidth = std::max(pageWidth, r.Width());
            pageHeight = std::max(pageHeight, r.Height());
        }
    }
    const int tabRow = std::max(m_tabs.GetItemRect(0).bottom, button.Height());
    const int pad = gap.right;
    // With margins of 10, a gap of 6, a tab row of 20 and a largest page of 300 by 200 pixels, the
    // strip spans (10, 10) to (322, 242) and each page starts at (16, 36).
    const ui::CRect tabs(margin.right, margin.bottom, margin.right + pageWidth + 2 * pad,
                         margin.bottom + tabRow + pageHeight + 2 * pad);
    m_tabs.MoveWindow(tabs);
    for (auto& page : m_pages) {
        if (page->HasWindow()) {
            ui::CRect r;
            page->GetClientRect(r);
            page->MoveWindow(tabs.left + pad, tabs.top + tabRow + pad, r.Width(), r.Height());
        }
    }
    // 확인, 취소 and 적용 under the tabs, at their right edge.
    const int y = tabs.bottom + gap.bottom;
    int x = tabs.right;
    // Placed from right to left: with a right edge of 322, buttons 75 wide and a gap of 6, 적용
    // starts at 247, 취소 at 166 and 확인 at 85.
    for (int id : {ID_APPLY_NOW, ui::IDCANCEL, ui::IDOK}) {
        x -= button.Width();
        if (ui::CWnd* b = GetDlgItem(id)) {
            b->MoveWindow(x, y, button.Width(), button.Height());
        }
        x -= gap.right;
    }
    ui::CRect outer;
    ui::CRect client;
    GetWindowRect(outer);
    GetClientRect(client);
    // Narrow pages must not squeeze the buttons, so the width is at least three buttons, two gaps
    // and both margins.
    const int width =
        std::max(tabs.right + margin.right, 3 * button.Width() + 2 * gap.right + 2 * margin.right);
    const int height = y + button.Height() + margin.bottom;
    // The computed size is that of the client area; the difference between outer and client adds
    // the borders and caption.
    MoveWindow(outer.left, outer.top, width + outer.Width() - client.Width(),
               height + outer.Height() - client.Height());
}

// Stops at the first page that refuses and brings it to the front; pages before it have already
// been written, later ones are not asked. Pages without a window have nothing to read back and are
// skipped.
bool CPropertyFrame::ApplyAll() {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[i]->HasWindow() && !m_pages[i]->Apply()) {
            SetActivePage(i);
            return false;
        }
    }
    // PostProcessing clears a page's flag without sending PSM_CHANGED, so the Apply button is
    // updated here.
    OnPageModified();
    return true;
}

void CPropertyFrame::OnOK() {
    if (ApplyAll()) {
        EndDialog(ui::IDOK);
    }
}

void CPropertyFrame::OnApplyNow() {
    // The result is not needed: the frame stays open either way, and a refusing page is already in
    // front.
    ApplyAll();
}

void CPropertyFrame::OnSelChangeTabs() {
    SetActivePage(m_tabs.GetCurSel());
}

bool ShowPropertyFrame(COleControl& control, const std::vector<automation::Guid>& pageIds) {
    std::vector<automation::Ref<COlePropertyPage>> pages;
    for (const automation::Guid& clsid : pageIds) {
        automation::Ref<COlePropertyPage> page;
        if (automation::CreateInstance(clsid, page) == 0) {
            page->SetObjects({automation::Ref<automation::Dispatch>(&control)});
            pages.push_back(page);
        }
    }
    if (pages.empty()) {
        return false;
    }
    const std::string name = control.GetUserTypeName();
    // A control named "X" gives the title "X 속성"; one without a name gives just "속성".
    CPropertyFrame frame(&control, name.empty() ? KO("속성") : name + " " + KO("속성"),
                         std::move(pages));
    frame.Run();
    // True means the frame was shown, also when the user cancelled it.
    return true;
}

}  // namespace activex
