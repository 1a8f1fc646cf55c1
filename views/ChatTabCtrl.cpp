/*
 * Appends tabs to the strip and finds them again, by index or by text; the first two tabs are left
 * out of the text search and of the lookup by selection.
 */
#include "views/ChatTabCtrl.h"

CChatTabCtrl::CChatTabCtrl() = default;
CChatTabCtrl::~CChatTabCtrl() = default;

int CChatTabCtrl::InsertTab(const std::string& text, int data) {
    return InsertItem(GetItemCount(), text, data);
}

int CChatTabCtrl::GetTabData(int index) const {
    if (index == -1) {
        index = GetCurSel();
        if (index < 2) {
            return -1;
        }
    }
    // An explicit index of 0 or 1 also gets here and yields that tab's own datum.
    long data = -1;
    if (!GetItem(index, nullptr, &data)) {
        return -1;
    }
    return static_cast<int>(data);
}

int CChatTabCtrl::FindTab(const std::string& text) const {
    const int count = GetItemCount();
    if (count < 3) {
        return -1;
    }
    for (int i = 2; i < count; ++i) {
        std::string tabText;
        if (!GetItem(i, &tabText, nullptr)) {
            continue;
        }
        // A text too long for the comparison is never taken for its prefix.
        if (tabText.size() > kMaxTabTextBytes) {
            continue;
        }
        if (tabText == text) {
            return i;
        }
    }
    return -1;
}
