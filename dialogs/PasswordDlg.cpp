/*
 * Asks for a room password and keeps OK disabled while there is none, judged by the member at
 * opening and by the box after each change.
 */
#include "dialogs/PasswordDlg.h"

namespace {
constexpr int kIdPassword = 191;
}  // namespace

const ui::CMessageMap<CPasswordDlg> CPasswordDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnEnChangeRow(kIdPassword, &CPasswordDlg::OnChangePassword),
    }};

CPasswordDlg::CPasswordDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CPasswordDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    // Both controls come before the text: writing it fires OnChangePassword, which uses them.
    dx.Control(kIdPassword, m_edtPassword);
    dx.Control(ui::IDOK, m_btnOK);
    dx.Text(kIdPassword, m_strPassword, kMaxPasswordBytes);
}

bool CPasswordDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    if (m_strPassword.empty()) {
        m_btnOK.EnableWindow(false);
    }
    return result;
}

void CPasswordDlg::OnChangePassword() {
    m_btnOK.EnableWindow(!m_edtPassword.GetWindowText().empty());
}
