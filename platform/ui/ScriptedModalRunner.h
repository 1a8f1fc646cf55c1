// CScriptedModalRunner: a modality seam for tests and script mode. It answers each
// dialog with the steps queued for it, picks queued popup menu items, answers every
// message box with OK and records all of it. A dialog with no queued answer (or with
// the wrong template id) is cancelled and recorded as an error, and so is a dialog
// still open after its last step; nothing ever waits for a user. A box shown without
// waiting (one an event's handler raised) is recorded as such.
//
//   ui::CScriptedModalRunner runner;  // installed until it goes out of scope
//   runner.ExpectDialog(120, {ui::step::Type(121, KO("김철수")), ui::step::Click(IDOK)});
//   ... code that shows the dialog ...
//   EXPECT_TRUE(runner.Errors().empty());
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DialogDriver.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/Types.h"

namespace ui {

class CDialogBox;

struct CDialogRecord {
    int templateId = 0;
    std::string caption;
    int result = 0;
    bool expected = true;   // false: no answer was queued, or for another template
    bool leftOpen = false;  // the steps ended with the dialog still open
};

struct CMessageBoxRecord {
    CWnd* owner = nullptr;
    std::string text;
    std::string caption;
    bool modal = true;  // false: shown without waiting for its 확인
};

struct CMenuRecord {
    std::string caption;
    std::vector<CMenuItemState> items;  // with their enabled state when shown
    CPoint point;
    int picked = 0;
};

class CScriptedModalRunner final : public CModalRunner {
public:
    static constexpr int kAnyDialog = -1;

    // Installs itself; the destructor puts the previous runner back.
    CScriptedModalRunner();
    ~CScriptedModalRunner() override;
    CScriptedModalRunner(const CScriptedModalRunner&) = delete;
    CScriptedModalRunner& operator=(const CScriptedModalRunner&) = delete;

    // The next dialog: its template id (or kAnyDialog) and the steps to run on it.
    void ExpectDialog(int templateId, std::vector<CDialogStep> steps);
    // The next popup menu: the item to pick, 0 for none. whileOpen, when given, runs
    // while the menu is shown, before the pick (what happens meanwhile elsewhere).
    void ExpectMenu(int pickId, std::function<void()> whileOpen = {});
    // The next message box that waits for its 확인 (not one shown without waiting): whileOpen
    // runs while it is shown, before it is answered.
    void WhileNextBoxOpen(std::function<void()> whileOpen);

    const std::vector<CDialogRecord>& Dialogs() const { return m_dialogs; }
    const std::vector<CMessageBoxRecord>& MessageBoxes() const { return m_boxes; }
    const std::vector<CMenuRecord>& Menus() const { return m_menus; }
    const std::vector<std::string>& Errors() const { return m_errors; }
    std::size_t PendingDialogs() const { return m_pendingDialogs.size(); }
    std::size_t PendingMenus() const { return m_pendingMenus.size(); }
    std::size_t PendingBoxes() const { return m_pendingBoxes.size(); }
    void AddError(std::string error) { m_errors.push_back(std::move(error)); }
    // Forgets records, errors and pending answers.
    void Clear();
    // Forgets the answers and picks queued and not used yet; the records stay.
    void ForgetPending();

    int RunDialog(CDialogBox& dialog) override;
    int RunMessageBox(CWnd* owner, const std::string& text, const std::string& caption) override;
    void RunModelessMessageBox(CWnd* owner, const std::string& text,
                               const std::string& caption) override;
    int RunPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner) override;

private:
    struct PendingDialog {
        int templateId;
        std::vector<CDialogStep> steps;
    };
    CModalRunner* m_previous = nullptr;
    std::deque<PendingDialog> m_pendingDialogs;
    struct PendingMenu {
        int pickId;
        std::function<void()> whileOpen;
    };
    std::deque<PendingMenu> m_pendingMenus;
    std::deque<std::function<void()>> m_pendingBoxes;
    std::vector<CDialogRecord> m_dialogs;
    std::vector<CMessageBoxRecord> m_boxes;
    std::vector<CMenuRecord> m_menus;
    std::vector<std::string> m_errors;
};

}  // namespace ui
