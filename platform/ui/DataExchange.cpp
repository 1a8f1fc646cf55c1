/*
 * Moves values between a dialog's fields and its controls, in the one direction fixed when the
 * object is made. A dialog's DoDataExchange calls the same methods for both directions; m_save
 * decides whether a call writes the control or reads it. The methods share m_failed: once Fail has
 * set it, later calls return early and leave their values alone. A control that is not in the
 * dialog is passed over without failing.
 */
#include "platform/ui/DataExchange.h"

#include "platform/ui/Button.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DropList.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/detail/Controls.h"
#include "platform/ui/detail/WindowState.h"

namespace ui {

// The template is kept as a bare pointer, so it must outlive the exchange. It may be null:
// RadioGroup then finds no buttons, and reading a group gives -1.
CDataExchange::CDataExchange(CWnd& dialog, const CDialogTemplate* dialogTemplate,
                             bool saveAndValidate)
    : m_dialog(dialog), m_template(dialogTemplate), m_save(saveAndValidate) {}

std::string CDataExchange::TooLongNotice(int maxBytes) {
    return "Please enter no more than " + std::to_string(maxBytes) + " characters.";
}

void CDataExchange::Fail(int id) {
    m_failed = true;
    if (CWnd* control = m_dialog.GetDlgItem(id); control && control->HasWindow()) {
        detail::GoToControl(*control->State());
    }
}

void CDataExchange::Text(int id, std::string& value, int maxBytes) {
    CWnd* control = m_dialog.GetDlgItem(id);
    if (m_failed || !control) {
        return;
    }
    if (!m_save) {
        control->SetWindowText(value);
        // Only an edit has limitBytes; a label written with a maximum keeps just its text.
        if (maxBytes > 0 && control->State()->kind == detail::WindowKind::Edit) {
            static_cast<detail::EditState*>(control->State())->limitBytes = maxBytes;
        }
        return;
    }
    std::string text = control->GetWindowText();
    // Exactly maxBytes still passes: with 10, a text of 10 bytes is stored and one of 11 fails. On
    // failure value keeps what it held.
    if (maxBytes > 0 && text.size() > static_cast<std::size_t>(maxBytes)) {
        ShowMessageBox(&m_dialog, TooLongNotice(maxBytes), "Confab");
        Fail(id);
        return;
    }
    value = text;
}

namespace {
// The radio buttons of the group that starts at firstId, in template order.
std::vector<CWnd*> RadioGroup(CWnd& dialog, const CDialogTemplate* t, int firstId) {
    std::vector<CWnd*> out;
    if (!t) {
        return out;
    }
    bool inGroup = false;
    for (const CDialogControl& c : t->controls) {
        // The starting control's own WS_GROUP is not looked at, only that of the controls after
        // it. With controls 10 (WS_GROUP), 11, 12 and 13 (WS_GROUP), firstId 10 gives 10, 11 and
        // 12.
        if (!inGroup) {
            inGroup = c.id == firstId;
        } else if (c.style & WS_GROUP) {
            break;
        }
        if (inGroup && c.kind == CControlKind::RadioButton) {
            if (CWnd* w = dialog.GetDlgItem(c.id)) {
                out.push_back(w);
            }
        }
    }
    return out;
}
}  // namespace

void CDataExchange::Radio(int firstId, int& index) {
    if (m_failed) {
        return;
    }
    std::vector<CWnd*> radios = RadioGroup(m_dialog, m_template, firstId);
    if (!m_save) {
        for (std::size_t i = 0; i < radios.size(); ++i) {
            // An index outside the list, such as -1, matches no button, so each one is set to
            // unchecked.
            detail::SetButtonCheck(static_cast<detail::ButtonState*>(radios[i]->State()),
                                   static_cast<int>(i) == index);
        }
        return;
    }
    index = -1;
    for (std::size_t i = 0; i < radios.size(); ++i) {
        if (static_cast<detail::ButtonState*>(radios[i]->State())->button->isChecked()) {
            index = static_cast<int>(i);
            break;
        }
    }
}

void CDataExchange::Check(int id, bool& checked) {
    if (m_failed || !m_dialog.GetDlgItem(id)) {
        return;
    }
    if (!m_save) {
        m_dialog.CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
    } else {
        checked = m_dialog.IsDlgButtonChecked(id) == BST_CHECKED;
    }
}

void CDataExchange::Check(int id, int& checked) {
    bool b = checked != 0;
    Check(id, b);
    // The same conditions as in the bool overload, so that checked is only normalised to 0 or 1
    // when the control was really read.
    if (m_save && !m_failed && m_dialog.GetDlgItem(id)) {
        checked = b ? 1 : 0;
    }
}

void CDataExchange::DropIndex(int id, int& index) {
    CWnd* w = m_dialog.GetDlgItem(id);
    if (m_failed || !w || w->State()->kind != detail::WindowKind::DropList) {
        return;
    }
    auto* combo = static_cast<detail::DropListState*>(w->State())->combo;
    if (!m_save) {
        // An index outside the list clears the selection: with three items, 2 selects the last and
        // 3 becomes -1.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    } else {
        index = combo->currentIndex();
    }
}

void CDataExchange::Control(int id, CWnd& member) {
    // The exchange runs again on each UpdateData, so a member that already has a window is left
    // bound as it is.
    if (m_failed || member.HasWindow()) {
        return;
    }
    member.SubclassDlgItem(id, &m_dialog);
}

}  // namespace ui
