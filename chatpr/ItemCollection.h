// Named values handed to and from the control: listing queries and answers, member and
// channel properties.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/automation/DispatchMap.h"
#include "platform/automation/Variant.h"

namespace chatpr {

class ItemCollection final : public automation::Dispatch {
public:
    ItemCollection();
    ~ItemCollection() override;

    automation::Variant Invoke(automation::DispId id, automation::InvokeKind kind,
                               std::vector<automation::Variant>& args) override;

    // The dispatch surface.
    void PutKind(std::string kind);
    automation::Variant Names() const;
    automation::Variant GetItem(std::string name) const;
    void PutItem(std::string name, const automation::Variant& value);

    // For the component itself. Names compare without regard to ASCII case; setting a
    // name again replaces its value in place.
    const std::string& kind() const { return kind_; }
    ItemCollection& Set(std::string_view name, automation::Variant value);
    ItemCollection& SetText(std::string_view name, std::string_view cp949);
    // Room for that many items, for a collection whose items are known beforehand.
    ItemCollection& Reserve(std::size_t items) {
        items_.reserve(items);
        return *this;
    }
    const automation::Variant* Find(std::string_view name) const;
    std::optional<std::string> TextOf(std::string_view name) const;
    std::size_t size() const { return items_.size(); }

private:
    static const automation::DispatchMap<ItemCollection>& Map();

    std::string kind_;
    std::vector<std::pair<std::string, automation::Variant>> items_;
};

}  // namespace chatpr
