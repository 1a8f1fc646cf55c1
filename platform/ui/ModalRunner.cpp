#include "platform/ui/ModalRunner.h"

#include <iterator>
#include <vector>

#include "platform/automation/EventQueue.h"
#include "platform/automation/Object.h"
#include "platform/ui/DialogBox.h"
#include "platform/ui/QtModalRunner.h"
#include "platform/ui/Wnd.h"

namespace ui {

namespace {
CModalRunner* g_installed = nullptr;

// Owners kept past the modals that kept them, until an event is delivered with no modal
// open. Never destroyed, as the event queue is not.
std::vector<automation::Ref<automation::Object>>& KeptOwners() {
    static auto* kept = new std::vector<automation::Ref<automation::Object>>;
    return *kept;
}

// A host may let go of the control whose modal is open. The automation objects among
// the modal's owner and the owner's parents live on until the events that waited behind
// the modal have gone out: the code that opened it, still on the stack, and the handlers
// of those events finish on a live object. That code may open the next modal at once,
// with events flowing under it: they are let go only once no modal is open.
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
        std::vector<automation::Ref<automation::Object>>& kept = KeptOwners();
        kept.insert(kept.end(), std::make_move_iterator(kept_.begin()),
                    std::make_move_iterator(kept_.end()));
        if (kept.empty()) {
            return;
        }
        automation::EventQueue::Instance().Post(
            [] {
                if (!automation::EventQueue::Instance().ModalOpen()) {
                    // Out of the list first: letting go may end a modal's owner, and so on.
                    auto letGo = std::move(KeptOwners());
                    KeptOwners().clear();
                }
            },
            [] { return true; });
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
    automation::EventQueue::Modal modal;
    return Current().RunDialog(dialog);
}

int CModalRunner::ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption) {
    // A box that an event brings holds up neither that event's handler nor the events
    // after it: an unattended client still learns of a lost connection and logs in again.
    if (automation::EventQueue::Instance().Handling()) {
        Current().RunModelessMessageBox(owner, text, caption);
        return IDOK;
    }
    KeepOwnersAlive keep(owner);
    automation::EventQueue::Modal modal;
    return Current().RunMessageBox(owner, text, caption);
}

int CModalRunner::ShowPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner) {
    KeepOwnersAlive keep(owner);
    automation::EventQueue::Modal modal;
    return Current().RunPopupMenu(menu, screenPoint, owner);
}

CModalRunner* CModalRunner::Install(CModalRunner* runner) {
    CModalRunner* previous = g_installed;
    g_installed = runner;
    return previous;
}

}  // namespace ui
