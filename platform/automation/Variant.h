// The runtime's variant: the kinds that calls and events carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/automation/Dispatch.h"

namespace automation {

enum class VarType {
    Empty,
    I4,  // signed 32-bit integer
    Bool,
    BStr,        // wide (UTF-16) string
    Dispatch,    // object reference, possibly null
    Array,       // array of variants
    VariantRef,  // reference to another variant
    BoolRef,     // reference to a boolean
};

const char* VarTypeName(VarType t);

class Variant {
public:
    Variant() = default;
    Variant(std::int32_t v) : v_(v) {}
    Variant(bool v) : v_(v) {}
    Variant(std::u16string v) : v_(std::move(v)) {}
    Variant(Ref<Dispatch> v) : v_(std::move(v)) {}
    Variant(Dispatch* v) : v_(Ref<Dispatch>(v)) {}
    Variant(std::vector<Variant> v) : v_(std::move(v)) {}
    // A literal would silently become a boolean; say Text() instead.
    Variant(const char*) = delete;

    // A wide string holding the CP949 text, converted.
    static Variant Text(std::string_view cp949);
    static Variant RefTo(Variant* target) { return Variant(Tag{}, target); }
    static Variant RefToBool(bool* target) { return Variant(Tag{}, target); }

    VarType type() const { return static_cast<VarType>(v_.index()); }
    bool IsEmpty() const { return type() == VarType::Empty; }

    // Exact accessors: the variant must hold that kind (checked by the caller).
    std::int32_t i4() const { return std::get<std::int32_t>(v_); }
    bool boolean() const { return std::get<bool>(v_); }
    const std::u16string& bstr() const { return std::get<std::u16string>(v_); }
    const Ref<Dispatch>& dispatch() const { return std::get<Ref<Dispatch>>(v_); }
    const std::vector<Variant>& array() const { return std::get<std::vector<Variant>>(v_); }
    Variant* variantRef() const { return std::get<Variant*>(v_); }
    bool* boolRef() const { return std::get<bool*>(v_); }

    // The variant itself, or the one a VariantRef points to.
    const Variant& Deref() const;

    // Coercions, following a reference; raise DispatchError (type mismatch) when the
    // value has no such form.
    std::int32_t ToI4() const;
    bool ToBool() const;
    std::u16string ToBStr() const;
    std::string ToCp949() const;
    Ref<Dispatch> ToDispatch() const;

    friend bool operator==(const Variant& a, const Variant& b);

    // A short readable form for test messages, e.g. I4(5), BStr("abc").
    std::string Describe() const;

private:
    struct Tag {};
    Variant(Tag, Variant* r) : v_(r) {}
    Variant(Tag, bool* r) : v_(r) {}

    std::variant<std::monostate, std::int32_t, bool, std::u16string, Ref<Dispatch>,
                 std::vector<Variant>, Variant*, bool*>
        v_;
};

// Text out of a variant: a string, or a reference to a variant holding a string, gives
// its CP949 text; anything else gives none.
std::optional<std::string> TextOf(const Variant& v);

}  // namespace automation
