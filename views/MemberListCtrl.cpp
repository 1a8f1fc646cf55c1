#include "views/MemberListCtrl.h"
#include "resources/ResourceIds.h"

#include "platform/mschatpr/Modes.h"

namespace {
constexpr int kIconSize = 16;
}  // namespace

const ui::CMessageMap<CMemberListCtrl> CMemberListCtrl::kMessageMap{
    &CChatListCtrl::kMessageMap,
    {
        ui::OnCreateRow(&CMemberListCtrl::OnCreate),
    }};

CMemberListCtrl::CMemberListCtrl() = default;
CMemberListCtrl::~CMemberListCtrl() = default;

// Members stay in the order they came: the list base asks for sorted rows, this list
// takes that out again before the window exists.
bool CMemberListCtrl::PreCreateWindow(ui::CCreateStruct& cs) {
    if (!CChatListCtrl::PreCreateWindow(cs)) {
        return false;
    }
    cs.style &= ~ui::LVS_SORTASCENDING;
    return true;
}

int CMemberListCtrl::OnCreate(ui::CCreateStruct& cs) {
    if (CChatListCtrl::OnCreate(cs) == -1) {
        return -1;
    }
    if (!m_imlMemberIcons.Create(kIconSize, kIconSize, ui::ILC_MASK | ui::ILC_COLOR8, 2, 1)) {
        return -1;
    }
    if (!m_bmpMemberIcons.LoadBitmap(IDB_MEMBER_ICONS)) {
        return -1;
    }
    m_imlMemberIcons.Add(m_bmpMemberIcons, ui::RGB(0, 0, 0));
    SetImageList(&m_imlMemberIcons, ui::LVSIL_SMALL);
    return 0;
}

void CMemberListCtrl::AddMember(const std::string& nickname, bool bHost) {
    if (nickname.empty()) {
        return;
    }
    AddRow(nickname);
    if (m_nLastRow >= 0) {
        SetRowImage(m_nLastRow, bHost ? kHostImage : kMemberImage);
    }
    MoveHostToTop();
}

void CMemberListCtrl::RemoveMember(const std::string& nickname) {
    int row = FindMember(nickname);
    if (row >= 0) {
        DeleteItem(row);
    }
}

void CMemberListCtrl::RenameMember(const std::string& newNickname, const std::string& oldNickname) {
    int row = FindMember(oldNickname);
    if (row >= 0) {
        SetItemText(row, 0, newNickname);
    }
}

void CMemberListCtrl::SetMemberUserId(const std::string& nickname, const std::string& userId) {
    int row = FindMember(nickname);
    if (row >= 0) {
        SetItemText(row, 1, userId);
    }
}

void CMemberListCtrl::UpdateMemberModes(const std::string& nickname, long modes) {
    int row = FindMember(nickname);
    if (row >= 0) {
        SetRowImage(row, (modes & mschatpr::member::kHost) ? kHostImage : kMemberImage);
    }
    MoveHostToTop();
}

int CMemberListCtrl::FindMember(const std::string& nickname) const {
    return FindItem(nickname, -1);
}

int CMemberListCtrl::GetRowImage(int row) const {
    return GetItemImage(row);
}

void CMemberListCtrl::SetRowImage(int row, int image) {
    SetItemImage(row, image);
}

// The rows trade places whole, so that the clicked member moves with its row.
void CMemberListCtrl::SwapRows(int a, int b) {
    SwapItems(a, b);
}

// One swap per pass and row 0 is never looked at: with two hosts the top row changes
// at every pass. The list finds the first host below row 0 without reading every row.
void CMemberListCtrl::MoveHostToTop() {
    if (GetItemCount() < 2) {
        return;
    }
    int host = FindItemWithImage(kHostImage, 0);
    if (host > 0) {
        SwapRows(0, host);
    }
}
