/*
 * Non-template support for the dispatch, sink and event maps. A dispatch call with an unknown id
 * or a wrong argument count ends in one of the throwing helpers here. The sink map instead asks
 * FitsKind about each argument before it calls a handler, and drops the event on a false.
 */
#include "platform/automation/DispatchMap.h"

namespace automation {

const char* ParamKindName(ParamKind k) {
    switch (k) {
        case ParamKind::Long:
            return "Long";
        case ParamKind::Bool:
            return "Bool";
        case ParamKind::Text:
            return "Text";
        case ParamKind::Object:
            return "Object";
        case ParamKind::Variant:
            return "Variant";
        case ParamKind::BoolRef:
            return "BoolRef";
        case ParamKind::None:
            return "None";
    }
    return "?";
}

namespace detail {

// A getter expects 0 arguments and a setter 1, so a put with an extra index reports "takes 1
// argument(s), got 2".
void ThrowBadCount(const char* name, std::size_t expected, std::size_t got) {
    throw DispatchError::Runtime(status::kBadParamCount,
                                 std::string(name) + " takes " + std::to_string(expected) +
                                     " argument(s), got " + std::to_string(got));
}

}  // namespace detail

// Also reached when the id exists but not for this kind, such as a put on a method.
void ThrowMemberNotFound(DispId id, InvokeKind kind) {
    const char* what = kind == InvokeKind::Method        ? "method"
                       : kind == InvokeKind::PropertyGet ? "readable property"
                                                         : "writable property";
    throw DispatchError::Runtime(
        status::kMemberNotFound,
        "No " + std::string(what) + " with dispatch id " + std::to_string(id));
}

bool FitsKind(ParamKind kind, const Variant& v) {
    const Variant& d = v.Deref();
    switch (kind) {
        case ParamKind::Variant:
            return true;
        // Tests v itself, not the dereferenced value, to match the check in
        // ParamTraits<bool*>::From.
        case ParamKind::BoolRef:
            return v.type() == VarType::BoolRef;
        case ParamKind::Object:
            return d.type() == VarType::Dispatch || d.type() == VarType::Empty;
        case ParamKind::Text:
            return d.type() == VarType::BStr || d.type() == VarType::Empty ||
                   d.type() == VarType::I4 || d.type() == VarType::Bool;
        case ParamKind::Long:
        case ParamKind::Bool:
            // Runs the conversion and discards its result; a DispatchError means the value does
            // not fit.
            try {
                kind == ParamKind::Long ? (void)d.ToI4() : (void)d.ToBool();
                return true;
            } catch (const DispatchError&) {
                return false;
            }
        case ParamKind::None:
            return false;
    }
    return false;
}

// The first row wins on a duplicate id. The pointer refers into rows_, so it must not outlive the
// map.
const EventEntry* EventMap::Find(DispId id) const {
    for (const auto& r : rows_) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

}  // namespace automation
