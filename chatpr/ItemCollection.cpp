/*
 * Keeps name and value pairs in a vector and offers them through a dispatch map. Outside calls
 * enter at Invoke, and the map picks the property method; PutItem and GetItem then go through the
 * same Set and Find that the component's own code calls. Lookup is a linear scan, and pairs stay
 * in the order their names were first set.
 */
#include "chatpr/ItemCollection.h"

#include <algorithm>

#include "chatpr/DispatchGuard.h"
#include "chatpr/DispatchRows.h"
#include "chatpr/ModuleCount.h"
#include "platform/automation/DispatchError.h"
#include "platform/mschatpr/Dispids.h"

namespace chatpr {

using automation::DispatchError;
using automation::Variant;
namespace dispid = mschatpr::dispid;

namespace {

// Comparing both ranges to their ends makes names of different length unequal, so a prefix does
// not match.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
        return low(x) == low(y);
    });
}

}  // namespace

ItemCollection::ItemCollection() {
    LiveObjects().Add();
}

ItemCollection::~ItemCollection() {
    LiveObjects().Remove();
}

const automation::DispatchMap<ItemCollection>& ItemCollection::Map() {
    using C = ItemCollection;
    // Built on the first call and shared by every instance, which is why Invoke passes *this
    // along.
    static const automation::DispatchMap<C> map{
        DispWriteOnly(dispid::kItemsKind, "Kind", &C::PutKind),
        DispReadOnly(dispid::kItemNames, "Names", &C::Names),
        DispIndexed(dispid::kItem, "Item", &C::GetItem, &C::PutItem),
    };
    return map;
}

Variant ItemCollection::Invoke(automation::DispId id, automation::InvokeKind kind,
                               std::vector<Variant>& args) {
    return Guarded([&] { return Map().Invoke(*this, id, kind, args); });
}

void ItemCollection::PutKind(std::string kind) {
    kind_ = std::move(kind);
}

Variant ItemCollection::Names() const {
    std::vector<Variant> names;
    names.reserve(items_.size());
    for (const auto& [name, value] : items_) {
        names.push_back(Variant::Text(name));
    }
    return Variant(std::move(names));
}

Variant ItemCollection::GetItem(std::string name) const {
    if (const Variant* v = Find(name)) {
        return *v;
    }
    throw DispatchError::Raised(code::kBadArgument, describe::NoItem(name));
}

void ItemCollection::PutItem(std::string name, const Variant& value) {
    // A reference would outlive the variant it points to; keep the value itself.
    Set(name, value.Deref());
}

ItemCollection& ItemCollection::Set(std::string_view name, Variant value) {
    for (auto& item : items_) {
        if (SameName(item.first, name)) {
            // The stored name keeps its first spelling: after Set of "Nick" and then "NICK", Names
            // lists "Nick" once.
            item.second = std::move(value);
            return *this;
        }
    }
    // Growing the vector may move its items, so a pointer from Find must not be held across a Set.
    items_.emplace_back(std::string(name), std::move(value));
    return *this;
}

ItemCollection& ItemCollection::SetText(std::string_view name, std::string_view cp949) {
    return Set(name, Variant::Text(cp949));
}

const Variant* ItemCollection::Find(std::string_view name) const {
    for (const auto& item : items_) {
        if (SameName(item.first, name)) {
            return &item.second;
        }
    }
    return nullptr;
}

std::optional<std::string> ItemCollection::TextOf(std::string_view name) const {
    const Variant* v = Find(name);
    // A missing name gives nullopt, whereas GetItem raises an error for it.
    if (v == nullptr) {
        return std::nullopt;
    }
    return automation::TextOf(*v);
}

}  // namespace chatpr
