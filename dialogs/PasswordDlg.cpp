/*
 * Asks for a room password and keeps OK disabled while the box is empty, both at opening and after
 * an edit.
 */
#include "dialogs/PasswordDlg.h"
#include "platform/ui/DataExchange.h"

const ui::CMessageMap<CPasswordDlg> CPasswordDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnEnChangeRow(IDC_PASSWORD, &CPasswordDlg::OnChangePassword),
    }};

CPasswordDlg::CPasswordDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CPasswordDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    // The controls come before the text, because writing it can fire OnChangePassword, which uses
    // both.
    dx.Control(IDC_PASSWORD, m_edtPassword);
    dx.Control(ui::IDOK, m_btnOK);
    dx.Text(IDC_PASSWORD, m_strPassword, kMaxPasswordBytes);
}

bool CPasswordDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    // A password set beforehand leaves OK enabled.
    if (m_strPassword.empty()) {
        m_btnOK.EnableWindow(false);
    }
    return result;
}

void CPasswordDlg::OnChangePassword() {
    m_btnOK.EnableWindow(!m_edtPassword.GetWindowText().empty());
}
