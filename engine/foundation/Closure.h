// A closure: one member function bound to one object. Calling it calls that member on that object.
#pragma once

#include <utility>

namespace vyx {

template <typename Signature> class Closure;

template <typename R, typename... Args> class Closure<R(Args...)> {
public:
    Closure() = default;

    // Binds a member function (const or not) of C to an object of C or of a class derived from it.
    template <typename O, typename C> Closure(O* object, R (C::*method)(Args...)) { Bind(object, method); }
    template <typename O, typename C> Closure(const O* object, R (C::*method)(Args...) const) { Bind(object, method); }

    template <typename O, typename C> void Bind(O* object, R (C::*method)(Args...)) {
        Object = static_cast<C*>(object);
        Code = method ? &Thunk<C> : nullptr;
        Method = reinterpret_cast<StoredMethod>(method);
    }
    template <typename O, typename C> void Bind(const O* object, R (C::*method)(Args...) const) {
        Object = const_cast<C*>(static_cast<const C*>(object));
        Code = method ? &ConstThunk<C> : nullptr;
        Method = reinterpret_cast<StoredMethod>(method);
    }

    void Clear() {
        Code = nullptr;
        Object = nullptr;
        Method = nullptr;
    }

    // A closure is set when its code part is not null.
    bool IsSet() const { return Code != nullptr; }
    explicit operator bool() const { return Code != nullptr; }

    // Calls the bound member; only to be done when set.
    R operator()(Args... args) const { return Code(*this, std::forward<Args>(args)...); }

    bool operator==(const Closure& other) const {
        return Code == other.Code && Object == other.Object && Method == other.Method;
    }

private:
    // Every member pointer is stored as one of this stand-in class and cast back to its own type
    // before the call, which is the round trip the language allows for member pointers.
    class Stand;
    using StoredMethod = R (Stand::*)(Args...);
    using Caller = R (*)(const Closure&, Args...);

    template <typename C> static R Thunk(const Closure& self, Args... args) {
        auto method = reinterpret_cast<R (C::*)(Args...)>(self.Method);
        return (static_cast<C*>(self.Object)->*method)(std::forward<Args>(args)...);
    }
    template <typename C> static R ConstThunk(const Closure& self, Args... args) {
        auto method = reinterpret_cast<R (C::*)(Args...) const>(self.Method);
        return (static_cast<const C*>(self.Object)->*method)(std::forward<Args>(args)...);
    }

    Caller Code = nullptr;
    void* Object = nullptr;
    StoredMethod Method = nullptr;
};

} // namespace vyx
