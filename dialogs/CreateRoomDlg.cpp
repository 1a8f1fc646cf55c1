#include "dialogs/CreateRoomDlg.h"
#include "platform/ui/DataExchange.h"

const ui::CMessageMap<CCreateRoomDlg> CCreateRoomDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnBnClickedRow(IDC_ROOM_PUBLIC, &CCreateRoomDlg::OnPublic),
        ui::OnBnClickedRow(IDC_ROOM_PRIVATE, &CCreateRoomDlg::OnPrivate),
        ui::OnEnChangeRow(IDC_ROOM_NAME, &CCreateRoomDlg::OnChangeName),
        ui::OnEnChangeRow(IDC_ROOM_PASSWORD, &CCreateRoomDlg::OnChangePassword),
    }};

CCreateRoomDlg::CCreateRoomDlg(ui::CWnd* parent, bool bModify)
    : ui::CDialogBox(IDD, parent), m_bModify(bModify) {}

void CCreateRoomDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    // The controls first: writing the texts fires the change handlers, which use them.
    dx.Control(IDC_ROOM_CAPACITY, m_cmbCapacity);
    dx.Control(IDC_ROOM_PUBLIC, m_btnPublic);
    dx.Control(IDC_ROOM_NAME, m_edtName);
    dx.Control(IDC_ROOM_PASSWORD, m_edtPassword);
    dx.Control(ui::IDOK, m_btnOK);
    dx.Control(IDC_ROOM_PASSWORD_LABEL, m_stcPassword);
    dx.Control(IDC_ROOM_KIND, m_grpKind);
    // A read-only box holds what the caller gave (change mode: the channel's name, a
    // private room's password), which the user cannot shorten; its limit on OK would
    // only keep the dialog from ever closing with OK.
    auto limit = [&dx](const ui::CEditBox& edit, int maxBytes) {
        return dx.IsSaving() && edit.IsReadOnly() ? 0 : maxBytes;
    };
    dx.Text(IDC_ROOM_PASSWORD, m_strPassword, limit(m_edtPassword, kMaxPasswordBytes));
    dx.Text(IDC_ROOM_TOPIC, m_strTopic, kMaxTopicBytes);
    dx.Text(IDC_ROOM_NAME, m_strName, limit(m_edtName, kMaxNameBytes));
    dx.Radio(IDC_ROOM_PUBLIC, m_nKind);
    dx.DropIndex(IDC_ROOM_CAPACITY, m_nCapacity);
}

// The capacity items "2" to "20" come with the template and are in the list before the
// data exchange selects one.
bool CCreateRoomDlg::OnInitDialog() {
    bool result = ui::CDialogBox::OnInitDialog();
    if (m_nKind == 0) {
        m_stcPassword.EnableWindow(false);
        m_edtPassword.EnableWindow(false);
    }
    if (m_bModify) {
        m_edtName.SetReadOnly(true);
        if (m_nKind != 0) {
            m_edtPassword.SetReadOnly(true);
        }
    } else if (m_strName.empty()) {
        m_btnOK.EnableWindow(false);
    }
    return result;
}

void CCreateRoomDlg::OnPublic() {
    m_grpKind.EnableWindow(false);
    m_stcPassword.EnableWindow(false);
    m_edtPassword.EnableWindow(false);
    m_edtPassword.SetWindowText("");
    m_btnOK.EnableWindow(!m_edtName.GetWindowText().empty());
}

void CCreateRoomDlg::OnPrivate() {
    m_grpKind.EnableWindow(true);
    m_stcPassword.EnableWindow(true);
    m_edtPassword.EnableWindow(true);
    m_btnOK.EnableWindow(false);
    GotoDlgCtrl(&m_edtPassword);
}

void CCreateRoomDlg::OnChangeName() {
    if (m_btnPublic.GetCheck() != ui::BST_CHECKED && m_edtPassword.GetWindowText().empty()) {
        return;
    }
    m_btnOK.EnableWindow(!m_edtName.GetWindowText().empty());
}

void CCreateRoomDlg::OnChangePassword() {
    if (m_edtName.GetWindowText().empty()) {
        return;
    }
    m_btnOK.EnableWindow(!m_edtPassword.GetWindowText().empty());
}
