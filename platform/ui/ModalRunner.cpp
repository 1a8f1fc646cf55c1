#include "platform/ui/ModalRunner.h"

#include <iterator>
#include <stdexcept>
#include <vector>

#include "platform/automation/EventQueue.h"
#include "platform/automation/Object.h"
#include "platform/ui/Messages.h"

namespace ui {

namespace {
CModalRunner* g_installed = nullptr;
CModalRunner* g_application = nullptr;

// Owners kept past the modals that kept them, until an event is delivered with no modal
// open. Never destroyed, as the event queue is not.
std::vector<automation::Ref<automation::Object>>& KeptOwners() {
    static auto* kept = new std::vector<automation::Ref<automation::Object>>;
    return *kept;
}

// A host may let go of the control whose modal is open. The automation objects among
// the modal's owner and the owner's owners live on until the events that waited behind
// the modal have gone out: the code that opened it, still on the stack, and the handlers
// of those events finish on a live object. That code may open the next modal at once,
// with events flowing under it: they are let go only once no modal is open.
class KeepOwnersAlive {
public:
    explicit KeepOwnersAlive(const CModalRunner::Owners& owners) {
        for (automation::Object* object : owners) {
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
            [] { return automation::EventQueue::UnderModal::Goes; });
    }
    KeepOwnersAlive(const KeepOwnersAlive&) = delete;
    KeepOwnersAlive& operator=(const KeepOwnersAlive&) = delete;

private:
    std::vector<automation::Ref<automation::Object>> kept_;
};

}  // namespace

CModalRunner& CModalRunner::Current() {
    if (g_installed != nullptr) {
        return *g_installed;
    }
    if (g_application == nullptr) {
        throw std::logic_error("a modal was shown before the application installed its runner");
    }
    return *g_application;
}

int CModalRunner::ShowDialog(CDialogBox& dialog, const Owners& owners) {
    KeepOwnersAlive keep(owners);
    automation::EventQueue::Modal modal;
    return Current().RunDialog(dialog);
}

int CModalRunner::ShowMessageBox(CWnd* owner, const std::string& text, const std::string& caption,
                                 const Owners& owners) {
    // A box that an event brings holds up neither that event's handler nor the events
    // after it: an unattended client still learns of a lost connection and logs in again.
    if (automation::EventQueue::Instance().Handling()) {
        Current().RunModelessMessageBox(owner, text, caption);
        return IDOK;
    }
    KeepOwnersAlive keep(owners);
    automation::EventQueue::Modal modal;
    return Current().RunMessageBox(owner, text, caption);
}

int CModalRunner::ShowPopupMenu(const CPopupMenu& menu, CPoint screenPoint, CWnd* owner,
                                const Owners& owners) {
    KeepOwnersAlive keep(owners);
    automation::EventQueue::Modal modal;
    return Current().RunPopupMenu(menu, screenPoint, owner);
}

CModalRunner* CModalRunner::Install(CModalRunner* runner) {
    CModalRunner* previous = g_installed;
    g_installed = runner;
    return previous;
}

void CModalRunner::SetApplicationRunner(CModalRunner* runner) {
    g_application = runner;
}

}  // namespace ui
