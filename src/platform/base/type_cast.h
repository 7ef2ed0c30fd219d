// dynamic_cast with a quick look for the exact type first, as component and system lookups mostly ask for.
#pragma once

#include <type_traits>
#include <typeinfo>

namespace gw {

// The same answer as dynamic_cast<T*>(p) for a non-null polymorphic p; when
// p's own type is T, without walking the class hierarchy. The type records
// are compared by address, which is enough to say yes: where a type has
// two, dynamic_cast still answers.
template <class T, class Base>
T* TypeCast(Base* p) {
    if constexpr (std::is_base_of_v<Base, T>) {
        if (&typeid(*p) == &typeid(T)) return static_cast<T*>(p);
    }
    return dynamic_cast<T*>(p);
}

}  // namespace gw
