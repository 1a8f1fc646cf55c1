/*
 * Carries the invitation text between m_strMessage and its control through the data exchange.
 */
#include "dialogs/InvitationDlg.h"
#include "platform/ui/DataExchange.h"

CInvitationDlg::CInvitationDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CInvitationDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Text(IDC_INVITATION_MESSAGE, m_strMessage);
}
