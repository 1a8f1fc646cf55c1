/*
 * Shows users in three columns that share the width of the list, and offers a popup menu on a
 * clicked row. The base class records the pressed row in m_nClickedRow, and OnContextMenu relies
 * on it. Choosing the command posts a message without parameters to the parent, so the row meant
 * has to be read from this list.
 */
#include "views/UserListCtrl.h"

#include "platform/text/Cp949.h"
#include "platform/ui/PopupMenu.h"
#include "resources/ResourceIds.h"

const ui::CMessageMap<CUserListCtrl> CUserListCtrl::kMessageMap{
    &CChatListCtrl::kMessageMap,
    {
        ui::OnCreateRow(&CUserListCtrl::OnCreate),
        ui::OnSizeRow(&CUserListCtrl::OnSize),
        ui::OnContextMenuRow(&CUserListCtrl::OnContextMenu),
        ui::OnCommandRow(ID_USER_SEND_NOTE, &CUserListCtrl::OnUserSendNote),
    }};

CUserListCtrl::CUserListCtrl() = default;
CUserListCtrl::~CUserListCtrl() = default;

int CUserListCtrl::OnCreate(ui::CCreateStruct& cs) {
    if (CChatListCtrl::OnCreate(cs) == -1) {
        return -1;
    }
    AddColumn(KO("대화명"), 100);
    AddColumn(KO("사용자 아이디"), 100);
    AddColumn(KO("대화방명"), 100);
    return 0;
}

void CUserListCtrl::OnSize(unsigned type, int cx, int cy) {
    CChatListCtrl::OnSize(type, cx, cy);
    // The fractions are cut off, so the columns never exceed cx: 333 gives 99, 99 and 133, which
    // leaves 2 pixels over.
    SetColumnWidth(0, static_cast<int>(cx * 0.3));
    SetColumnWidth(1, static_cast<int>(cx * 0.3));
    SetColumnWidth(2, static_cast<int>(cx * 0.4));
}

// Only a press on a row earns the menu; a request from the keyboard comes with a point
// outside the list and gets none.
void CUserListCtrl::OnContextMenu(ui::CWnd*, ui::CPoint point) {
    if (m_nClickedRow == -1) {
        return;
    }
    ui::CRect client;
    GetClientRect(client);
    // The point is in screen coordinates, so the client rectangle is converted before the test.
    ClientToScreen(client);
    if (!client.PtInRect(point)) {
        return;
    }
    ui::CPopupMenu menu;
    if (!menu.Load(IDR_CONTEXT_MENUS, kUserPopup)) {
        return;
    }
    menu.Track(ui::TPM_LEFTALIGN | ui::TPM_RIGHTBUTTON, point, this);
    menu.Destroy();
}

void CUserListCtrl::OnUserSendNote() {
    if (ui::CWnd* parent = GetParent()) {
        parent->PostMessage(kSendNoteMessage, 0, 0);
    }
}
