/*
 * Converts variants to the plain types that callers ask for, and renders them as readable text. A
 * conversion first follows a reference to another variant, then switches on the type it finds; a
 * pairing without a rule ends in one helper that raises kTypeMismatch. Text is held as UTF-16
 * inside a variant and changed to CP949 or UTF-8 on the way in or out.
 */
#include "platform/automation/Variant.h"

#include <charconv>

#include "platform/automation/DispatchError.h"
#include "platform/text/Cp949.h"

namespace automation {
namespace {

// Being noreturn lets the conversions end in a call to this without a return value after it.
[[noreturn]] void Mismatch(VarType from, const char* to) {
    throw DispatchError::Runtime(status::kTypeMismatch, std::string("Type mismatch: cannot use ") +
                                                            VarTypeName(from) + " as " + to);
}

}  // namespace

const char* VarTypeName(VarType t) {
    switch (t) {
        case VarType::Empty:
            return "Empty";
        case VarType::I4:
            return "I4";
        case VarType::Bool:
            return "Bool";
        case VarType::BStr:
            return "BStr";
        case VarType::Dispatch:
            return "Dispatch";
        case VarType::Array:
            return "Array";
        case VarType::VariantRef:
            return "VariantRef";
        case VarType::BoolRef:
            return "BoolRef";
    }
    return "?";
}

Variant Variant::Text(std::string_view cp949) {
    return Variant(text::Cp949ToUtf16(cp949));
}

// Follows one level only: a reference to a reference yields the inner reference, which the
// conversions refuse. A null reference yields the variant itself, so the error names VariantRef.
const Variant& Variant::Deref() const {
    if (type() == VarType::VariantRef && variantRef() != nullptr) {
        return *variantRef();
    }
    return *this;
}

std::int32_t Variant::ToI4() const {
    const Variant& v = Deref();
    switch (v.type()) {
        case VarType::Empty:
            return 0;
        case VarType::I4:
            return v.i4();
        case VarType::Bool:
            // True becomes -1, all bits set, as Automation's VARIANT_BOOL has it.
            return v.boolean() ? -1 : 0;
        case VarType::BoolRef:
            if (v.boolRef())
                return *v.boolRef() ? -1 : 0;
            break;
        case VarType::BStr: {
            std::string s = text::Utf16ToUtf8(v.bstr());
            std::int32_t out = 0;
            // The whole text must be a decimal number in range: -12 converts, while 12a, a leading
            // space or plus sign, and 2147483648 all end in the mismatch.
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty())
                return out;
            break;
        }
        default:
            break;
    }
    Mismatch(v.type(), "I4");
}

// Text is not parsed here, so a BStr holding True or 1 raises a mismatch, while an I4 other than 0
// is true.
bool Variant::ToBool() const {
    const Variant& v = Deref();
    switch (v.type()) {
        case VarType::Empty:
            return false;
        case VarType::Bool:
            return v.boolean();
        case VarType::I4:
            return v.i4() != 0;
        case VarType::BoolRef:
            if (v.boolRef())
                return *v.boolRef();
            break;
        default:
            break;
    }
    Mismatch(v.type(), "Bool");
}

std::u16string Variant::ToBStr() const {
    const Variant& v = Deref();
    switch (v.type()) {
        case VarType::Empty:
            return {};
        case VarType::BStr:
            return v.bstr();
        case VarType::I4:
            return text::Utf8ToUtf16(std::to_string(v.i4()));
        case VarType::Bool:
            return v.boolean() ? u"True" : u"False";
        // BoolRef, Dispatch and Array values have no text form and end in the mismatch, as do null
        // references.
        default:
            break;
    }
    Mismatch(v.type(), "BStr");
}

std::string Variant::ToCp949() const {
    return text::Utf16ToCp949(ToBStr());
}

// The result can be null without an error, since Empty gives a null reference; callers must test
// it before use.
Ref<Dispatch> Variant::ToDispatch() const {
    const Variant& v = Deref();
    switch (v.type()) {
        case VarType::Empty:
            return {};
        case VarType::Dispatch:
            return v.dispatch();
        default:
            break;
    }
    Mismatch(v.type(), "Dispatch");
}

bool operator==(const Variant& a, const Variant& b) {
    // The stored values are compared as they are, with neither side dereferenced or converted
    // first.
    return a.v_ == b.v_;
}

std::string Variant::Describe() const {
    // Switches on the variant's own type without Deref, so that references stay visible: an I4 of
    // 5 behind a VariantRef reads Ref(I4(5)).
    switch (type()) {
        case VarType::Empty:
            return "Empty";
        case VarType::I4:
            return "I4(" + std::to_string(i4()) + ")";
        case VarType::Bool:
            return boolean() ? "Bool(true)" : "Bool(false)";
        case VarType::BStr:
            return "BStr(\"" + text::Utf16ToUtf8(bstr()) + "\")";
        case VarType::Dispatch:
            return dispatch() ? "Dispatch(object)" : "Dispatch(null)";
        case VarType::Array: {
            std::string s = "Array[";
            for (std::size_t i = 0; i < array().size(); ++i) {
                s += (i ? ", " : "") + array()[i].Describe();
            }
            return s + "]";
        }
        case VarType::VariantRef:
            return variantRef() ? "Ref(" + variantRef()->Describe() + ")" : "Ref(null)";
        case VarType::BoolRef:
            return boolRef() ? std::string("BoolRef(") + (*boolRef() ? "true" : "false") + ")"
                             : "BoolRef(null)";
    }
    return "?";
}

// Stricter than ToCp949: an I4 of 5 gives nullopt here, not the text 5, so a caller can tell real
// text from values that merely convert to it.
std::optional<std::string> TextOf(const Variant& v) {
    if (v.type() == VarType::BStr) {
        return text::Utf16ToCp949(v.bstr());
    }
    if (v.type() == VarType::VariantRef && v.variantRef() != nullptr &&
        v.variantRef()->type() == VarType::BStr) {
        return text::Utf16ToCp949(v.variantRef()->bstr());
    }
    return std::nullopt;
}

}  // namespace automation
