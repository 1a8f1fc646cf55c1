#include "dialogs/WhisperDlg.h"
#include "platform/ui/DataExchange.h"

const ui::CMessageMap<CWhisperDlg> CWhisperDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnEnChangeRow(IDC_WHISPER_MESSAGE, &CWhisperDlg::OnChangeMessage),
    }};

CWhisperDlg::CWhisperDlg(ui::CWnd* parent) : ui::CDialogBox(IDD, parent) {}

void CWhisperDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    // The controls first: writing the text fires the change handler, which uses them.
    dx.Control(ui::IDOK, m_btnOK);
    dx.Control(IDC_WHISPER_MESSAGE, m_edtMessage);
    dx.Text(IDC_WHISPER_MESSAGE, m_strMessage, kMaxMessageBytes);
    dx.Text(IDC_WHISPER_PROMPT, m_strPrompt);
}

// An empty whisper is never sent from here: OK waits for text. Callers leave the text
// empty, so the button opens disabled; a text given beforehand counts as typed.
bool CWhisperDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    OnChangeMessage();
    return result;
}

void CWhisperDlg::OnChangeMessage() {
    m_btnOK.EnableWindow(!m_edtMessage.GetWindowText().empty());
}
