#include "platform/ui/ScriptedModalRunner.h"

#include "platform/ui/DialogBox.h"
#include "platform/ui/detail/WindowState.h"

namespace ui {

namespace {
std::string Name(const CDialogBox& d) {
    return "dialog " + std::to_string(d.GetTemplateId());
}
}  // namespace

CScriptedModalRunner::CScriptedModalRunner() {
    m_previous = CModalRunner::Install(this);
}

CScriptedModalRunner::~CScriptedModalRunner() {
    // Nested runners must be destroyed in reverse order of creation, or this puts back the wrong
    // one.
    CModalRunner::Install(m_previous);
}

void CScriptedModalRunner::ExpectDialog(int templateId, std::vector<CDialogStep> steps) {
    m_pendingDialogs.push_back({templateId, std::move(steps)});
}

void CScriptedModalRunner::ExpectMenu(int pickId, std::function<void()> whileOpen) {
    m_pendingMenus.push_back({pickId, std::move(whileOpen)});
}

void CScriptedModalRunner::WhileNextBoxOpen(std::function<void()> whileOpen) {
    m_pendingBoxes.push_back(std::move(whileOpen));
}

void CScriptedModalRunner::ForgetPending() {
    m_pendingDialogs.clear();
    m_pendingMenus.clear();
}

void CScriptedModalRunner::Clear() {
    m_pendingDialogs.clear();
    m_pendingMenus.clear();
    m_pendingBoxes.clear();
    m_dialogs.clear();
    m_boxes.clear();
    m_menus.clear();
    m_errors.clear();
}

int CScriptedModalRunner::RunDialog(CDialogBox& dialog) {
    CDialogRecord record;
    record.templateId = dialog.GetTemplateId();
    record.caption = dialog.GetWindowText();
    std::size_t index = m_dialogs.size();
    m_dialogs.push_back(record);

    bool expected =
        !m_pendingDialogs.empty() && (m_pendingDialogs.front().templateId == kAnyDialog ||
                                      m_pendingDialogs.front().templateId == record.templateId);
    if (!expected) {
        AddError(Name(dialog) + " was shown with no answer queued for it; cancelled");
        m_dialogs[index].expected = false;
        dialog.EndDialog(IDCANCEL);
        m_dialogs[index].result = IDCANCEL;
        return IDCANCEL;
    }
    std::vector<CDialogStep> steps = std::move(m_pendingDialogs.front().steps);
    m_pendingDialogs.pop_front();
    if (dialog.HasWindow() && !dialog.IsEnded()) {
        dialog.State()->widget->show();
    }
    CDialogDriver driver(dialog, m_errors);
    for (CDialogStep& s : steps) {
        if (dialog.IsEnded()) {
            AddError(Name(dialog) + " ended before all its steps ran");
            break;
        }
        s(driver);
    }
    if (!dialog.IsEnded()) {
        AddError(Name(dialog) + " was still open after its last step; cancelled");
        m_dialogs[index].leftOpen = true;
        dialog.EndDialog(IDCANCEL);
    }
    m_dialogs[index].result = dialog.GetResult();
    return dialog.GetResult();
}

int CScriptedModalRunner::RunMessageBox(CWnd* owner, const std::string& text,
                                        const std::string& caption) {
    m_boxes.push_back({owner, text, caption, true});
    if (!m_pendingBoxes.empty()) {
        std::function<void()> whileOpen = std::move(m_pendingBoxes.front());
        m_pendingBoxes.pop_front();
        whileOpen();
    }
    return IDOK;
}

void CScriptedModalRunner::RunModelessMessageBox(CWnd* owner, const std::string& text,
                                                 const std::string& caption) {
    m_boxes.push_back({owner, text, caption, false});
}

int CScriptedModalRunner::RunPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd*) {
    CMenuRecord record;
    record.caption = menu.Caption();
    record.items = menu.Items();
    record.point = screenPoint;
    if (m_pendingMenus.empty()) {
        AddError("popup menu \"" + menu.Caption() +
                 "\" was shown with no answer queued; dismissed");
        m_menus.push_back(record);
        return 0;
    }
    PendingMenu pending = std::move(m_pendingMenus.front());
    m_pendingMenus.pop_front();
    if (pending.whileOpen) {
        // The record is added after this call, so a menu opened from the callback comes earlier in
        // Menus().
        pending.whileOpen();
    }
    int pick = pending.pickId;
    // Asked after whileOpen has run, so the menu's state at the pick decides, while record.items
    // holds the state when shown.
    if (pick != 0 && !menu.IsItemEnabled(pick)) {
        AddError("popup menu item " + std::to_string(pick) +
                 " cannot be picked: missing or greyed");
        pick = 0;
    }
    record.picked = pick;
    m_menus.push_back(record);
    return pick;
}

}  // namespace ui
