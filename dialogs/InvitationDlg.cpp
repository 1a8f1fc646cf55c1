/*
 * Carries the caller's invitation text into the message control; accepting or declining is left to
 * the base class.
 */
#include "dialogs/InvitationDlg.h"

namespace {
constexpr int kIdMessage = 161;
}  // namespace

CInvitationDlg::CInvitationDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CInvitationDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Text(kIdMessage, m_strMessage);
}
