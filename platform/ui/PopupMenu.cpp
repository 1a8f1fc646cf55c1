/*
 * Copies one popup of a menu resource into the object's own items, lets callers grey them by id,
 * and shows them through the modal runner. Load comes first, since Track on an unloaded menu
 * returns 0 at once. A choice goes to the target as WM_COMMAND and is also returned.
 */
#include "platform/ui/PopupMenu.h"

#include "platform/ui/Messages.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"

namespace ui {

bool CPopupMenu::Load(int menuId, int popupIndex) {
    // Cleared before the lookup, so a failed load leaves the menu empty instead of keeping the
    // previous popup.
    Destroy();
    const CMenuTemplate* menu = CResources::FindMenu(menuId);
    if (!menu || popupIndex < 0 || popupIndex >= static_cast<int>(menu->popups.size())) {
        return false;
    }
    const CMenuPopupTemplate& popup = menu->popups[static_cast<std::size_t>(popupIndex)];
    m_caption = popup.caption;
    for (const CMenuItemTemplate& item : popup.items) {
        m_items.push_back({item.separator ? 0 : item.id, item.text, item.separator, true});
    }
    m_loaded = true;
    return true;
}

void CPopupMenu::Destroy() {
    m_loaded = false;
    m_caption.clear();
    m_items.clear();
}

int CPopupMenu::EnableItem(int id, unsigned flags) {
    for (CMenuItemState& item : m_items) {
        if (!item.separator && item.id == id) {
            int previous =
                item.enabled ? static_cast<int>(MF_ENABLED) : static_cast<int>(MF_GRAYED);
            // MF_DISABLED greys the item too, and the next call reports it as MF_GRAYED.
            item.enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
            return previous;
        }
    }
    return -1;
}

bool CPopupMenu::IsItemEnabled(int id) const {
    for (const CMenuItemState& item : m_items) {
        if (!item.separator && item.id == id) {
            return item.enabled;
        }
    }
    return false;
}

int CPopupMenu::Track(unsigned, CPoint screenPoint, CWnd* target) {
    if (!m_loaded) {
        return 0;
    }
    int chosen = CModalRunner::ShowPopupMenu(
        *this, screenPoint, target,
        target != nullptr ? target->GetOwnerObjects() : CModalRunner::Owners{});
    if (chosen != 0 && !IsItemEnabled(chosen)) {
        chosen = 0;  // a greyed item cannot be chosen
    }
    // The target's window may have closed while the menu was open; the choice is then only
    // returned.
    if (chosen != 0 && target && target->HasWindow()) {
        target->SendMessage(WM_COMMAND, MakeWParam(chosen, 0), 0);
    }
    return chosen;
}

}  // namespace ui
