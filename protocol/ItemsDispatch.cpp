/*
 * Reads and writes the values of a collection, with the item's name as an argument of the
 * property. GetItemText and GetItemLong both go through GetItem and differ only in how they
 * convert the reply.
 */
#include "protocol/ItemsDispatch.h"

#include <optional>

#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Dispids.h"

using automation::Variant;
using automation::VarType;
namespace dispid = mschatpr::dispid;

void CItemsDispatch::SetAssociatedType(const std::string& kind) const {
    SetProperty(dispid::kItemsKind, kind);
}

std::vector<std::string> CItemsDispatch::GetItemNames() const {
    const Variant names = GetProperty(dispid::kItemNames);
    // list may refer into names, so names must outlive it.
    const Variant& list = names.Deref();
    // An empty reply counts as no names; any other reply that is not an array raises.
    if (list.type() == VarType::Empty) {
        return {};
    }
    if (list.type() != VarType::Array) {
        throw automation::DispatchError(0, automation::status::kTypeMismatch,
                                        "the item names are not an array");
    }
    std::vector<std::string> out;
    out.reserve(list.array().size());
    for (const Variant& name : list.array()) {
        std::optional<std::string> text = automation::TextOf(name);
        // One bad name fails the whole call, so callers do not get a partial list.
        if (!text) {
            throw automation::DispatchError(0, automation::status::kTypeMismatch,
                                            "an item name is not a text");
        }
        out.push_back(std::move(*text));
    }
    return out;
}

Variant CItemsDispatch::GetItem(const std::string& name) const {
    return GetProperty(dispid::kItem, name);
}

std::string CItemsDispatch::GetItemText(const std::string& name) const {
    return GetItem(name).ToCp949();
}

std::int32_t CItemsDispatch::GetItemLong(const std::string& name) const {
    return GetItem(name).ToI4();
}

void CItemsDispatch::SetItem(const std::string& name, const Variant& value) const {
    // The name comes before the new value.
    SetProperty(dispid::kItem, name, value);
}
