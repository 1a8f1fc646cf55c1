#include "dialogs/KickDlg.h"

#include "platform/text/Cp949.h"

namespace {
constexpr int kIdPrompt = 181;
constexpr int kIdRefuseChat = 182;
constexpr int kIdReasonButton = 183;
constexpr int kIdReason = 185;
}  // namespace

const ui::CMessageMap<CKickDlg> CKickDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnBnClickedRow(kIdReasonButton, &CKickDlg::OnReason),
    }};

CKickDlg::CKickDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

// The reason takes part in the exchange whether or not its box is shown.
void CKickDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Control(kIdReasonButton, m_btnReason);
    dx.Check(kIdRefuseChat, m_bRefuseChat);
    dx.Text(kIdReason, m_strReason, kMaxReasonBytes);
    dx.Text(kIdPrompt, m_strPrompt);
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
        if (ui::CWnd* reason = GetDlgItem(kIdReason)) {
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
