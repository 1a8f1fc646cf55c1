// Declarative tables that bind dispatch ids to member functions: the dispatch map of
// an object's own properties and methods, and the event sink map through which an
// owner receives the events of its child controls. Parameter kinds follow from the
// member functions' signatures; the conversions are the runtime's:
//   std::int32_t   Long     (I4)
//   bool           Bool
//   std::string    Text     (wide string, arrives as CP949 bytes)
//   Dispatch*      Object   (may be null)
//   const Variant& Variant  (as passed, possibly a reference to another variant)
//   bool*          BoolRef  (a boolean by reference)
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/DispatchError.h"
#include "platform/automation/Variant.h"

namespace automation {

enum class ParamKind { Long, Bool, Text, Object, Variant, BoolRef, None };

const char* ParamKindName(ParamKind k);

template <typename P>
struct ParamTraits;

template <>
struct ParamTraits<std::int32_t> {
    static constexpr ParamKind kind = ParamKind::Long;
    static std::int32_t From(Variant& v) { return v.ToI4(); }
};
template <>
struct ParamTraits<bool> {
    static constexpr ParamKind kind = ParamKind::Bool;
    static bool From(Variant& v) { return v.ToBool(); }
};
template <>
struct ParamTraits<std::string> {
    static constexpr ParamKind kind = ParamKind::Text;
    static std::string From(Variant& v) { return v.ToCp949(); }
};
template <>
struct ParamTraits<Dispatch*> {
    static constexpr ParamKind kind = ParamKind::Object;
    // The argument vector keeps the reference for the duration of the call.
    static Dispatch* From(Variant& v) { return v.ToDispatch().get(); }
};
template <>
struct ParamTraits<Ref<Dispatch>> {
    static constexpr ParamKind kind = ParamKind::Object;
    static Ref<Dispatch> From(Variant& v) { return v.ToDispatch(); }
};
template <>
struct ParamTraits<Variant> {
    static constexpr ParamKind kind = ParamKind::Variant;
    static Variant& From(Variant& v) { return v; }
};
template <>
struct ParamTraits<bool*> {
    static constexpr ParamKind kind = ParamKind::BoolRef;
    static bool* From(Variant& v) {
        if (v.type() != VarType::BoolRef) {
            throw DispatchError::Runtime(
                status::kTypeMismatch,
                std::string("Type mismatch: cannot use ") + VarTypeName(v.type()) + " as BoolRef");
        }
        return v.boolRef();
    }
};

template <typename R>
Variant ResultToVariant(R&& r) {
    using D = std::decay_t<R>;
    if constexpr (std::is_same_v<D, std::string>) {
        return Variant::Text(r);
    } else {
        return Variant(std::forward<R>(r));
    }
}

namespace detail {

template <typename P>
using Plain = std::remove_cvref_t<P>;

template <typename T, typename F, typename... P, std::size_t... I>
Variant CallWith(T& self, F fn, std::vector<Variant>& args, std::index_sequence<I...>) {
    using R = decltype((self.*fn)(ParamTraits<Plain<P>>::From(args[I])...));
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(ParamTraits<Plain<P>>::From(args[I])...);
        return Variant();
    } else {
        return ResultToVariant((self.*fn)(ParamTraits<Plain<P>>::From(args[I])...));
    }
}

[[noreturn]] void ThrowBadCount(const char* name, std::size_t expected, std::size_t got);

template <typename T>
using Thunk = std::function<Variant(T&, std::vector<Variant>&)>;

template <typename T, typename F, typename... P>
Thunk<T> MakeThunk(const char* name, F fn) {
    return [name, fn](T& self, std::vector<Variant>& args) -> Variant {
        if (args.size() != sizeof...(P)) {
            ThrowBadCount(name, sizeof...(P), args.size());
        }
        return CallWith<T, F, P...>(self, fn, args, std::index_sequence_for<P...>{});
    };
}

template <typename... P>
std::vector<ParamKind> KindsOf() {
    return {ParamTraits<Plain<P>>::kind...};
}

}  // namespace detail

template <typename T>
struct DispatchEntry {
    DispId id;
    const char* name;
    std::vector<ParamKind> params;  // a property: its one value kind
    detail::Thunk<T> method;        // a method
    detail::Thunk<T> get;           // a property
    detail::Thunk<T> put;
};

template <typename T, typename R, typename... P>
DispatchEntry<T> DispMethod(DispId id, const char* name, R (T::*fn)(P...)) {
    return {id, name, detail::KindsOf<P...>(), detail::MakeThunk<T, R (T::*)(P...), P...>(name, fn),
            {}, {}};
}

template <typename T, typename V, typename S>
DispatchEntry<T> DispProperty(DispId id, const char* name, V (T::*getter)() const,
                              void (T::*setter)(S)) {
    return {id,
            name,
            {ParamTraits<detail::Plain<V>>::kind},
            {},
            detail::MakeThunk<T, V (T::*)() const>(name, getter),
            detail::MakeThunk<T, void (T::*)(S), S>(name, setter)};
}

[[noreturn]] void ThrowMemberNotFound(DispId id, InvokeKind kind);

template <typename T>
class DispatchMap {
public:
    DispatchMap(std::initializer_list<DispatchEntry<T>> rows) : rows_(rows) {}

    const DispatchEntry<T>* Find(DispId id) const {
        for (const auto& r : rows_) {
            if (r.id == id)
                return &r;
        }
        return nullptr;
    }

    Variant Invoke(T& self, DispId id, InvokeKind kind, std::vector<Variant>& args) const {
        const DispatchEntry<T>* row = Find(id);
        if (row != nullptr) {
            if (kind == InvokeKind::Method && row->method)
                return row->method(self, args);
            if (kind == InvokeKind::PropertyGet && row->get)
                return row->get(self, args);
            if (kind == InvokeKind::PropertyPut && row->put)
                return row->put(self, args);
        }
        ThrowMemberNotFound(id, kind);
    }

    const std::vector<DispatchEntry<T>>& rows() const { return rows_; }

private:
    std::vector<DispatchEntry<T>> rows_;
};

// One row of an event sink map: the events of child control ctrlId with dispatch id
// id go to a member function of the owner.
template <typename T>
struct SinkEntry {
    int ctrlId;
    DispId id;
    const char* name;
    std::vector<ParamKind> params;
    detail::Thunk<T> handler;
};

template <typename T, typename... P>
SinkEntry<T> SinkRow(int ctrlId, DispId id, const char* name, void (T::*fn)(P...)) {
    return {ctrlId, id, name, detail::KindsOf<P...>(),
            detail::MakeThunk<T, void (T::*)(P...), P...>(name, fn)};
}

template <typename T>
class EventSinkMap {
public:
    EventSinkMap(std::initializer_list<SinkEntry<T>> rows) : rows_(rows) {}

    const SinkEntry<T>* Find(int ctrlId, DispId id) const {
        for (const auto& r : rows_) {
            if (r.ctrlId == ctrlId && r.id == id)
                return &r;
        }
        return nullptr;
    }

    // Calls the handler; false when the event has no row or its arguments do not fit
    // the handler, and the event is dropped. A DispatchError that the handler lets
    // escape ends the handler and reaches the caller.
    bool Deliver(T& self, int ctrlId, DispId id, std::vector<Variant>& args) const {
        const SinkEntry<T>* row = Find(ctrlId, id);
        if (row == nullptr || !ArgumentsFit(*row, args)) {
            return false;
        }
        row->handler(self, args);
        return true;
    }

    const std::vector<SinkEntry<T>>& rows() const { return rows_; }

private:
    static bool ArgumentsFit(const SinkEntry<T>& row, std::vector<Variant>& args);

    std::vector<SinkEntry<T>> rows_;
};

// Whether a value can be handed to a parameter of that kind without a failure.
bool FitsKind(ParamKind kind, const Variant& v);

template <typename T>
bool EventSinkMap<T>::ArgumentsFit(const SinkEntry<T>& row, std::vector<Variant>& args) {
    if (args.size() != row.params.size())
        return false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (!FitsKind(row.params[i], args[i]))
            return false;
    }
    return true;
}

// The object that a child control fires its events at: it hands them to the owner's
// sink map under the child's id. Disconnect() when the owner goes away.
template <typename T>
class EventSink final : public Dispatch {
public:
    EventSink(T* owner, int ctrlId, const EventSinkMap<T>* map)
        : owner_(owner), ctrlId_(ctrlId), map_(map) {}

    void Disconnect() { owner_ = nullptr; }

    Variant Invoke(DispId id, InvokeKind, std::vector<Variant>& args) override {
        if (owner_ != nullptr) {
            map_->Deliver(*owner_, ctrlId_, id, args);
        }
        return Variant();
    }

private:
    T* owner_;
    int ctrlId_;
    const EventSinkMap<T>* map_;
};

// The events an object fires, for its type library and for checking what it fires.
struct EventParam {
    ParamKind kind;
    const char* name;
};
struct EventEntry {
    DispId id;
    const char* name;
    std::vector<EventParam> params;
};
class EventMap {
public:
    EventMap(std::initializer_list<EventEntry> rows) : rows_(rows) {}
    const EventEntry* Find(DispId id) const;
    const std::vector<EventEntry>& rows() const { return rows_; }

private:
    std::vector<EventEntry> rows_;
};

}  // namespace automation
