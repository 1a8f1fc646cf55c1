// CItemsDispatch: an item collection of the chat protocol control: named values, and a
// kind for requests ("Query"). Every call raises automation::DispatchError on failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/automation/DispatchDriver.h"

class CItemsDispatch : public automation::DispatchDriver {
public:
    using automation::DispatchDriver::DispatchDriver;

    // 1, write: the collection's kind.
    void SetAssociatedType(const std::string& kind) const;
    // 2, read: the names of the items held. A name that is no text is a type mismatch.
    std::vector<std::string> GetItemNames() const;
    // 4, read: one item as the collection holds it; the component fails (a code of its own)
    // for an item it does not hold.
    automation::Variant GetItem(const std::string& name) const;
    // 4, read, taken as text or as a 32-bit integer; a mismatch raises.
    std::string GetItemText(const std::string& name) const;
    std::int32_t GetItemLong(const std::string& name) const;
    // 4, write: sets one item.
    void SetItem(const std::string& name, const automation::Variant& value) const;
};
