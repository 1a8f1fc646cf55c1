/*
 * Exchanges the notice and the reason with their controls; callers set both before the dialog
 * opens.
 */
#include "dialogs/KickedDlg.h"
#include "platform/ui/DataExchange.h"

CKickedDlg::CKickedDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CKickedDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Text(IDC_KICKED_MESSAGE, m_strMessage);
    dx.Text(IDC_KICKED_REASON, m_strReason);
}
