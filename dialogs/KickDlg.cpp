#include "dialogs/KickDlg.h"

#include "platform/text/Cp949.h"
#include "platform/ui/DataExchange.h"

const ui::CMessageMap<CKickDlg> CKickDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnBnClickedRow(IDC_KICK_REASON_BUTTON, &CKickDlg::OnReason),
    }};

CKickDlg::CKickDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

// The reason takes part in the exchange whether or not its box is shown.
void CKickDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Control(IDC_KICK_REASON_BUTTON, m_btnReason);
    dx.Check(IDC_KICK_REFUSE_CHAT, m_bRefuseChat);
    dx.Text(IDC_KICK_REASON, m_strReason, kMaxReasonBytes);
    dx.Text(IDC_KICK_PROMPT, m_strPrompt);
}

// Every showing starts collapsed, with the template's button text.
bool CKickDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    m_bExpanded = false;
    GrowBy(-kReasonHeight);
    return result;
}

void CKickDlg::OnReason() {
    if (!m_bExpanded) {
        GrowBy(kReasonHeight);
        m_btnReason.SetWindowText(KO("추방사유<<"));
        if (ui::CWnd* reason = GetDlgItem(IDC_KICK_REASON)) {
            reason->SetFocus();
        }
        m_bExpanded = true;
    } else {
        GrowBy(-kReasonHeight);
        m_btnReason.SetWindowText(KO("추방사유>>"));
        m_bExpanded = false;
    }
}

// The outer rectangle keeps its place and width.
void CKickDlg::GrowBy(int pixels) {
    ui::CRect r;
    GetWindowRect(r);
    MoveWindow(r.left, r.top, r.Width(), r.Height() + pixels);
}
