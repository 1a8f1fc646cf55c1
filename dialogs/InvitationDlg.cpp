#include "dialogs/InvitationDlg.h"

CInvitationDlg::CInvitationDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CInvitationDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Text(IDC_INVITATION_MESSAGE, m_strMessage);
}
