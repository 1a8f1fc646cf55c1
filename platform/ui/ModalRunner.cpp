#include "platform/ui/ModalRunner.h"

#include <vector>

#include "platform/automation/EventQueue.h"
#include "platform/automation/Object.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/QtModalRunner.h"
#include "platform/ui/Wnd.h"

namespace ui {

namespace {
CModalRunner* g_installed = nullptr;

// A host may let go of the control whose modal is open. The automation objects among
// the modal's owner and the owner's parents live on until the events that waited behind
// the modal have gone out: the code that opened it, still on the stack, and the handlers
// of those events finish on a live object.
class KeepOwnersAlive {
public:
    explicit KeepOwnersAlive(CWnd* owner) {
        for (CWnd* w = owner; w != nullptr; w = Next(*w)) {
            auto* object = dynamic_cast<automation::Object*>(w);
            // An object nobody holds yet is not being let go either.
            if (object != nullptr && object->RefCount() > 0) {
                kept_.emplace_back(object);
            }
        }
    }
    ~KeepOwnersAlive() {
        if (!kept_.empty()) {
            automation::EventQueue::Instance().Post([kept = std::move(kept_)] {});
        }
    }
    KeepOwnersAlive(const KeepOwnersAlive&) = delete;
    KeepOwnersAlive& operator=(const KeepOwnersAlive&) = delete;

private:
    static CWnd* Next(const CWnd& w) {
        if (const auto* dialog = dynamic_cast<const CDialogBox*>(&w)) {
            return dialog->GetOwner();
        }
        return w.GetParent();
    }
    std::vector<automation::Ref<automation::Object>> kept_;
};

}  // namespace

CModalRunner& CModalRunner::Current() {
    static CQtModalRunner qtRunner;
    return g_installed ? *g_installed : qtRunner;
}

int CModalRunner::ShowDialog(CDialogBox& dialog) {
    KeepOwnersAlive keep(&dialog);
    automation::EventQueue::Hold hold;
    return Current().RunDialog(dialog);
}

int CModalRunner::ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption) {
    KeepOwnersAlive keep(owner);
    automation::EventQueue::Hold hold;
    return Current().RunMessageBox(owner, text, caption);
}

int CModalRunner::ShowPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner) {
    KeepOwnersAlive keep(owner);
    automation::EventQueue::Hold hold;
    return Current().RunPopupMenu(menu, screenPoint, owner);
}

CModalRunner* CModalRunner::Install(CModalRunner* runner) {
    CModalRunner* previous = g_installed;
    g_installed = runner;
    return previous;
}

}  // namespace ui
