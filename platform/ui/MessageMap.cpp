/*
 * Finds the first row of a single table that takes a message, testing plain messages, commands and
 * notifications by different fields.
 */
#include "platform/ui/MessageMap.h"

namespace ui {

const CMessageEntry* CMessageMapBase::FindOwn(unsigned message, WPARAM wParam,
                                              LPARAM lParam) const {
    for (const CMessageEntry& e : m_entries) {
        switch (e.kind) {
            case CMessageEntry::Kind::Message:
                if (e.message == message) {
                    return &e;
                }
                break;
            case CMessageEntry::Kind::Command:
                // The code sits in the high word and the id in the low one; row values are cut to
                // 16 bits too, so an id of -1 matches 0xFFFF.
                if (message == WM_COMMAND && HiWord(wParam) == (e.code & 0xFFFF) &&
                    LoWord(wParam) == (e.id & 0xFFFF)) {
                    return &e;
                }
                break;
            case CMessageEntry::Kind::Notify:
                if (message == WM_NOTIFY && lParam != 0) {
                    const auto* h = reinterpret_cast<const CNotifyHeader*>(lParam);
                    if (h->code == e.code && h->idFrom == e.id) {
                        return &e;
                    }
                }
                break;
        }
    }
    return nullptr;
}

}  // namespace ui
