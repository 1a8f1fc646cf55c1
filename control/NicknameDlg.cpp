/*
 * Runs the nickname prompt, keeping OK enabled only while there is text: judged from the preset
 * string at first, then from the edit box after each change.
 */
#include "control/NicknameDlg.h"
#include "platform/ui/DataExchange.h"

const ui::CMessageMap<CNicknameDlg> CNicknameDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnEnChangeRow(IDC_NICKNAME, &CNicknameDlg::OnChangeNickname),
    }};

CNicknameDlg::CNicknameDlg(ui::CWnd* owner) : ui::CDialogBox(IDD, owner) {}

void CNicknameDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Control(ui::IDOK, m_btnOK);
    dx.Control(IDC_NICKNAME, m_edtNickname);
    dx.Text(IDC_NICKNAME, m_strNickname, kMaxNicknameBytes);
}

bool CNicknameDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    // The string is empty for a login, so OK starts disabled; a nickname change presets the
    // current one.
    m_btnOK.EnableWindow(!m_strNickname.empty());
    return result;
}

void CNicknameDlg::OnChangeNickname() {
    m_btnOK.EnableWindow(!m_edtNickname.GetWindowText().empty());
}
