#include "dialogs/CreateRoomDlg.h"

namespace {
constexpr int kIdName = 131;
constexpr int kIdCapacity = 132;
constexpr int kIdPublic = 133;
constexpr int kIdPrivate = 134;
constexpr int kIdKindGroup = 135;
constexpr int kIdPassword = 136;
constexpr int kIdPasswordLabel = 137;
constexpr int kIdTopic = 138;
}  // namespace

const ui::CMessageMap<CCreateRoomDlg> CCreateRoomDlg::kMessageMap{
    &ui::CDialogBox::kMessageMap,
    {
        ui::OnBnClickedRow(kIdPublic, &CCreateRoomDlg::OnPublic),
        ui::OnBnClickedRow(kIdPrivate, &CCreateRoomDlg::OnPrivate),
        ui::OnEnChangeRow(kIdName, &CCreateRoomDlg::OnChangeName),
        ui::OnEnChangeRow(kIdPassword, &CCreateRoomDlg::OnChangePassword),
    }};

CCreateRoomDlg::CCreateRoomDlg(ui::CWnd* parent, bool bModify)
    : ui::CDialogBox(IDD, parent), m_bModify(bModify) {}

void CCreateRoomDlg::DoDataExchange(ui::CDataExchange& dx) {
    ui::CDialogBox::DoDataExchange(dx);
    // The controls first: writing the texts fires the change handlers, which use them.
    dx.Control(kIdCapacity, m_cmbCapacity);
    dx.Control(kIdPublic, m_btnPublic);
    dx.Control(kIdName, m_edtName);
    dx.Control(kIdPassword, m_edtPassword);
    dx.Control(ui::IDOK, m_btnOK);
    dx.Control(kIdPasswordLabel, m_stcPassword);
    dx.Control(kIdKindGroup, m_grpKind);
    // A read-only box holds what the caller gave (change mode: the channel's name, a
    // private room's password), which the user cannot shorten; its limit on OK would
    // only keep the dialog from ever closing with OK.
    auto limit = [&dx](const ui::CEditBox& edit, int maxBytes) {
        return dx.IsSaving() && edit.IsReadOnly() ? 0 : maxBytes;
    };
    dx.Text(kIdPassword, m_strPassword, limit(m_edtPassword, kMaxPasswordBytes));
    dx.Text(kIdTopic, m_strTopic, kMaxTopicBytes);
    dx.Text(kIdName, m_strName, limit(m_edtName, kMaxNameBytes));
    dx.Radio(kIdPublic, m_nKind);
    dx.DropIndex(kIdCapacity, m_nCapacity);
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
