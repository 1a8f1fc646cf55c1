// CPopupMenu: one popup of a registered menu resource, whose items can be enabled or
// greyed before it is tracked at a screen point. The chosen command goes to a window
// as WM_COMMAND (code 0, the item's id) after the menu has closed.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/MenuTemplate.h"
#include "platform/ui/Types.h"

namespace ui {

class CWnd;

struct CMenuItemState {
    int id = 0;
    std::string text;
    bool separator = false;
    bool enabled = true;
    friend bool operator==(const CMenuItemState&, const CMenuItemState&) = default;
};

class CPopupMenu {
public:
    // Popup popupIndex of menu resource menuId; false when there is none.
    bool Load(int menuId, int popupIndex);
    bool IsLoaded() const { return m_loaded; }
    void Destroy();

    // flags: MF_ENABLED, or MF_GRAYED | MF_DISABLED. Returns the previous state
    // (MF_ENABLED or MF_GRAYED), or -1 when the id is not in the popup.
    int EnableItem(int id, unsigned flags);
    bool IsItemEnabled(int id) const;

    const std::string& Caption() const { return m_caption; }
    const std::vector<CMenuItemState>& Items() const { return m_items; }

    // Shows the popup at a screen point (TPM_LEFTALIGN | TPM_RIGHTBUTTON and the like)
    // and sends the chosen command to target. Returns the chosen id, 0 for none.
    int Track(unsigned flags, CPoint screenPoint, CWnd* target);

private:
    bool m_loaded = false;
    std::string m_caption;
    std::vector<CMenuItemState> m_items;
};

}  // namespace ui
