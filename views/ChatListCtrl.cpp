#include "views/ChatListCtrl.h"

const ui::CMessageMap<CChatListCtrl> CChatListCtrl::kMessageMap{
    &ui::CReportList::kMessageMap,
    {
        ui::OnCreateRow(&CChatListCtrl::OnCreate),
        ui::OnLButtonDownRow(&CChatListCtrl::OnLButtonDown),
        ui::OnRButtonDownRow(&CChatListCtrl::OnRButtonDown),
    }};

// The row under the last press stays that row while rows come, go and move: a whisper
// or a note goes to whoever was clicked, not to whoever sits at that place now.
CChatListCtrl::CChatListCtrl() {
    FollowRow(&m_nClickedRow);
}
CChatListCtrl::~CChatListCtrl() {
    FollowRow(nullptr);
}

bool CChatListCtrl::PreCreateWindow(ui::CCreateStruct& cs) {
    cs.style |= ui::LVS_REPORT | ui::LVS_SINGLESEL | ui::LVS_SHOWSELALWAYS | ui::LVS_SORTASCENDING;
    cs.exStyle |= ui::WS_EX_CLIENTEDGE;
    return ui::CReportList::PreCreateWindow(cs);
}

int CChatListCtrl::OnCreate(ui::CCreateStruct& cs) {
    if (ui::CReportList::OnCreate(cs) == -1) {
        return -1;
    }
    SetExtendedStyle(GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
    return 0;
}

void CChatListCtrl::AddColumn(const std::string& text, int width) {
    InsertColumn(m_nColumnCount, text, width, ui::LVCFMT_LEFT);
    ++m_nColumnCount;
}

void CChatListCtrl::AddRow(const std::string& text) {
    if (text.empty()) {
        return;
    }
    m_nLastRow = InsertItem(m_nLastRow + 1, text);
}

void CChatListCtrl::SetRowText(int column, const std::string& text) {
    if (text.empty() || m_nLastRow < 0) {
        return;
    }
    SetItemText(m_nLastRow, column, text);
}

void CChatListCtrl::ClearRows() {
    DeleteAllItems();
    m_nLastRow = -1;
    m_nClickedRow = -1;
}

std::string CChatListCtrl::GetClickedRowText(int column) const {
    if (m_nClickedRow < 0 || m_nClickedRow >= GetItemCount()) {
        return {};
    }
    return GetItemText(m_nClickedRow, column);
}

// The row is taken before the default handling, which notifies the owner of the click:
// the owner's handler then already sees the row of this press.
void CChatListCtrl::OnLButtonDown(unsigned flags, ui::CPoint point) {
    m_nClickedRow = HitTest(point);
    ui::CReportList::OnLButtonDown(flags, point);
}

void CChatListCtrl::OnRButtonDown(unsigned flags, ui::CPoint point) {
    m_nClickedRow = HitTest(point);
    ui::CReportList::OnRButtonDown(flags, point);
}
