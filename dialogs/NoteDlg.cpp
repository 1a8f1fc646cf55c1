#include "dialogs/NoteDlg.h"

#include "platform/text/Cp949.h"
#include "platform/ui/DataExchange.h"

CNoteDlg::CNoteDlg(ui::CWnd* parent, bool bSendMode)
    : ui::CDialogBox(IDD, parent), m_bSendMode(bSendMode) {}

void CNoteDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    dx.Control(ui::IDOK, m_btnOK);
    dx.Control(ui::IDCANCEL, m_btnCancel);
    dx.Control(IDC_NOTE_LABEL, m_stcLabel);
    dx.Control(IDC_NOTE_NICKNAME, m_edtNickname);
    dx.Control(IDC_NOTE_MESSAGE, m_edtMessage);
    dx.Text(IDC_NOTE_MESSAGE, m_strMessage, kMaxMessageBytes);
    dx.Text(IDC_NOTE_NICKNAME, m_strNickname);
}

// Send mode keeps the template's texts and focus; read mode shows the note as received.
bool CNoteDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    if (m_bSendMode) {
        return result;
    }
    m_stcLabel.SetWindowText(KO("님이 보내신 쪽지"));
    m_edtMessage.SetReadOnly(true);
    m_btnOK.SetWindowText(KO("회신하기"));
    m_btnCancel.SetWindowText(KO("확인"));
    GotoDlgCtrl(&m_btnOK);
    return false;
}

// In read mode OK is the reply: the dialog stays open, empty and writable, addressed to
// the sender, and never goes back to reading.
void CNoteDlg::OnOK() {
    if (m_bSendMode) {
        ui::CDialogBox::OnOK();
        return;
    }
    m_stcLabel.SetWindowText(KO("님에게 쪽지 보내기"));
    m_edtMessage.SetReadOnly(false);
    m_edtMessage.SetWindowText("");
    m_btnOK.SetWindowText(KO("보내기"));
    m_btnCancel.SetWindowText(KO("취소"));
    GotoDlgCtrl(&m_edtMessage);
    m_bSendMode = true;
}
