#include "dialogs/InviteDlg.h"

#include "platform/text/Cp949.h"
#include "platform/ui/DataExchange.h"

const ui::CMessageMap<CInviteDlg> CInviteDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnNotifyRow(ui::NM_CLICK, IDC_INVITE_USERS, &CInviteDlg::OnClickUsers),
        ui::OnNotifyRow(ui::NM_DBLCLK, IDC_INVITE_USERS, &CInviteDlg::OnDblClkUsers),
    }};

CInviteDlg::CInviteDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CInviteDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Control(IDC_INVITE_USERS, m_lstUsers);
    dx.Control(ui::IDOK, m_btnOK);
}

// The rows are copied once; the template's sorted style puts them in order, and later
// changes to the user list do not reach the dialog.
bool CInviteDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    m_lstUsers.AddColumn(KO("대화명"), 110);
    m_lstUsers.AddColumn(KO("사용자 아이디"), 110);
    m_lstUsers.AddColumn(KO("대화방명"), 180);
    if (m_pUserList) {
        for (int i = 0; i < m_pUserList->GetItemCount(); ++i) {
            m_lstUsers.AddRow(m_pUserList->GetItemText(i, 0));
            m_lstUsers.SetRowText(1, m_pUserList->GetItemText(i, 1));
            m_lstUsers.SetRowText(2, m_pUserList->GetItemText(i, 2));
        }
    }
    m_btnOK.EnableWindow(false);
    return result;
}

// The list has stored the pressed row before it tells the dialog of the click.
void CInviteDlg::OnClickUsers() {
    m_btnOK.EnableWindow(m_lstUsers.m_nClickedRow != -1);
}

void CInviteDlg::OnDblClkUsers() {
    OnOK();
}

void CInviteDlg::OnOK() {
    m_strNickname = m_lstUsers.GetClickedRowText(0);
    if (m_strNickname.empty()) {
        MessageBox(KO("초대하실 상대를 목록에서 선택하세요"), KO("초대하기"));
        return;
    }
    ui::CDialogBox::OnOK();
}
