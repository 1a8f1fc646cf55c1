// The calling side of dispatch: typed arguments in, a variant or a DispatchError out.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/automation/DispatchError.h"
#include "platform/automation/Variant.h"

namespace automation {

// Plain arguments become variants: integers as I4, strings (CP949) as wide strings.
inline Variant ToArg(const Variant& v) {
    return v;
}
inline Variant ToArg(std::int32_t v) {
    return Variant(v);
}
inline Variant ToArg(bool v) {
    return Variant(v);
}
inline Variant ToArg(const std::string& cp949) {
    return Variant::Text(cp949);
}
inline Variant ToArg(std::string_view cp949) {
    return Variant::Text(cp949);
}
inline Variant ToArg(const char* cp949) {
    return Variant::Text(cp949);
}
inline Variant ToArg(const Ref<Dispatch>& d) {
    return Variant(d);
}
inline Variant ToArg(Dispatch* d) {
    return Variant(d);
}

template <typename... A>
std::vector<Variant> MakeArgs(A&&... a) {
    std::vector<Variant> args;
    args.reserve(sizeof...(A));
    (args.push_back(ToArg(std::forward<A>(a))), ...);
    return args;
}

// Holds a reference to an object and calls it by dispatch id. A call on an empty
// driver raises a DispatchError instead of crashing.
class DispatchDriver {
public:
    DispatchDriver() = default;
    explicit DispatchDriver(Ref<Dispatch> d) : disp_(std::move(d)) {}

    void Attach(Ref<Dispatch> d) { disp_ = std::move(d); }
    void Release() { disp_.reset(); }
    const Ref<Dispatch>& object() const { return disp_; }
    bool IsEmpty() const { return !disp_; }

    Variant Invoke(DispId id, InvokeKind kind, std::vector<Variant> args) const;

    template <typename... A>
    Variant InvokeMethod(DispId id, A&&... a) const {
        return Invoke(id, InvokeKind::Method, MakeArgs(std::forward<A>(a)...));
    }
    template <typename... A>
    Variant GetProperty(DispId id, A&&... a) const {
        return Invoke(id, InvokeKind::PropertyGet, MakeArgs(std::forward<A>(a)...));
    }
    // The last argument is the new value.
    template <typename... A>
    void SetProperty(DispId id, A&&... a) const {
        Invoke(id, InvokeKind::PropertyPut, MakeArgs(std::forward<A>(a)...));
    }

private:
    Ref<Dispatch> disp_;
};

}  // namespace automation
