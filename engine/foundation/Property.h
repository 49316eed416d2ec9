// A property exposes one field of its owner through a getter closure and a setter closure. It stores no
// value of its own: the owner's constructor binds both closures to itself. Property<const T> is read-only.
#pragma once

#include <type_traits>

#include "foundation/Closure.h"

namespace vyx {

template <typename T> class Property {
public:
    using Value = std::remove_const_t<T>;
    using Getter = Closure<Value()>;
    using Setter = Closure<void(Value)>;
    static constexpr bool ReadOnly = std::is_const_v<T>;

    Property() = default;
    virtual ~Property() = default;

    // A property is bound to its owner; an owner that is copied binds its new properties itself.
    Property(const Property&) = delete;

    // Binds the getter (and, for a writable property, the setter) to the owner's accessor bodies.
    template <typename O, typename C> void Bind(O* owner, Value (C::*get)() const) { getter.Bind(owner, get); }
    template <typename O, typename C> void Bind(O* owner, Value (C::*get)()) { getter.Bind(owner, get); }
    template <typename O, typename C, typename G>
    requires(!ReadOnly) void Bind(O* owner, G get, void (C::*set)(Value)) {
        Bind(owner, get);
        setter.Bind(owner, set);
    }

    void SetGetter(const Getter& closure) { getter = closure; }
    void SetSetter(const Setter& closure) requires(!ReadOnly) { setter = closure; }
    const Getter& GetGetter() const { return getter; }
    const Setter& GetSetter() const { return setter; }

    Value Get() const { return getter(); }
    void Set(Value value) const requires(!ReadOnly) { setter(value); }

    operator Value() const { return getter(); }

    Property& operator=(Value value) requires(!ReadOnly) {
        setter(value);
        return *this;
    }
    // Assigning one property from another copies the value, not the binding.
    Property& operator=(const Property& other) requires(!ReadOnly) {
        setter(other.Get());
        return *this;
    }

    // Pointer properties reach through to what they point at.
    Value operator->() const requires std::is_pointer_v<Value> { return getter(); }

private:
    Getter getter;
    Setter setter;
};

} // namespace vyx
