// Dispatch-map rows the runtime's two helpers do not cover: read-only and write-only
// properties, and properties read or written with an argument (an item by name).
#pragma once

#include "platform/automation/DispatchMap.h"

namespace chatpr {

template <typename T, typename V>
automation::DispatchEntry<T> DispReadOnly(automation::DispId id, const char* name,
                                          V (T::*getter)() const) {
    using namespace automation;
    return {id,
            name,
            {ParamTraits<detail::Plain<V>>::kind},
            {},
            detail::MakeThunk<T, V (T::*)() const>(name, getter),
            {}};
}

template <typename T, typename S>
automation::DispatchEntry<T> DispWriteOnly(automation::DispId id, const char* name,
                                           void (T::*setter)(S)) {
    using namespace automation;
    return {id, name, {ParamTraits<detail::Plain<S>>::kind},
            {}, {},   detail::MakeThunk<T, void (T::*)(S), S>(name, setter)};
}

// Read with one argument; written, when a setter is given, with that argument and the value.
template <typename T, typename V, typename K>
automation::DispatchEntry<T> DispIndexed(automation::DispId id, const char* name,
                                         V (T::*getter)(K) const) {
    using namespace automation;
    return {id,
            name,
            {ParamTraits<detail::Plain<K>>::kind},
            {},
            detail::MakeThunk<T, V (T::*)(K) const, K>(name, getter),
            {}};
}

template <typename T, typename V, typename K, typename S>
automation::DispatchEntry<T> DispIndexed(automation::DispId id, const char* name,
                                         V (T::*getter)(K) const, void (T::*setter)(K, S)) {
    using namespace automation;
    return {id,
            name,
            {ParamTraits<detail::Plain<K>>::kind},
            {},
            detail::MakeThunk<T, V (T::*)(K) const, K>(name, getter),
            detail::MakeThunk<T, void (T::*)(K, S), K, S>(name, setter)};
}

}  // namespace chatpr
