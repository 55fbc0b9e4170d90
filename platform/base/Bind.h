#pragma once

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace base {

// The object behind `me` as the shared pointer of its own type, for classes that derive from
// std::enable_shared_from_this through a base (views, screens):
//   headerView->delegate = sharedFrom(this);
template <class T>
std::shared_ptr<T> sharedFrom(T* me) {
    return std::static_pointer_cast<T>(me->shared_from_this());
}
template <class T>
std::weak_ptr<T> weakFrom(T* me) {
    return sharedFrom(me);
}

namespace detail {

template <class M>
struct MemberTraits;
template <class C, class R, class... P>
struct MemberTraits<R (C::*)(P...)> {
    using Class = C;
    using Params = std::tuple<P...>;
};
template <class C, class R, class... P>
struct MemberTraits<R (C::*)(P...) const> : MemberTraits<R (C::*)(P...)> {};

// Whether an argument of type A reaches a parameter P only as the subclass that P names (a
// control's action passes the Control; the method takes the Button it is).
template <class P, class A>
constexpr bool kDowncasts =
    std::is_lvalue_reference_v<P>&& std::is_polymorphic_v<std::remove_cvref_t<A>>&&
        std::is_base_of_v<std::remove_cvref_t<A>, std::remove_cvref_t<P>> &&
    !std::is_same_v<std::remove_cvref_t<A>, std::remove_cvref_t<P>>;

// The argument as a pointer to what the parameter takes: null when it is not of that subclass.
template <class P, class A>
auto pointerFor(A& argument) {
    if constexpr (kDowncasts<P, A>) {
        return dynamic_cast<std::remove_reference_t<P>*>(&argument);
    } else {
        return &argument;
    }
}

// Passes the argument on as it came (moved when it came as a temporary), or as the subclass.
template <class Given, class Pointer>
decltype(auto) pass(Pointer pointer) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(*pointer)>,
                                 std::remove_cvref_t<Given>>) {
        return std::forward<Given>(*pointer);
    } else {
        return (*pointer);
    }
}

// Calls `method` with the first arguments it takes and drops the rest; an argument that is not
// of the subclass the method takes means no call.
template <class T, class M, class Tuple, std::size_t... I>
void callPrefix(T& object, M method, Tuple&& args, std::index_sequence<I...>) {
    using Params = typename MemberTraits<M>::Params;
    auto pointers =
        std::make_tuple(pointerFor<std::tuple_element_t<I, Params>>(std::get<I>(args))...);
    (void)pointers;
    if (!((std::get<I>(pointers) != nullptr) && ...)) return;
    (object.*
     method)(pass<std::tuple_element_t<I, std::remove_cvref_t<Tuple>>>(std::get<I>(pointers))...);
}

template <class T, class M, class... A>
void callWith(T& object, M method, A&&... args) {
    constexpr std::size_t n = std::tuple_size_v<typename MemberTraits<M>::Params>;
    static_assert(n <= sizeof...(A), "the method takes more arguments than the call gives");
    callPrefix(object, method, std::forward_as_tuple(std::forward<A>(args)...),
               std::make_index_sequence<n>{});
}

template <class T>
std::shared_ptr<T> ownerOf(const std::shared_ptr<T>& owner) {
    return owner;
}
template <class T>
std::shared_ptr<T> ownerOf(T* owner) {
    return sharedFrom(owner);
}

}  // namespace detail

// A callable that calls `method` on `owner` while the owner lives and does nothing once it is
// gone: for a control's target, a timer, a gesture or an observation, whose owner must not be
// kept alive by its own callback. `owner` is a shared pointer or `this` (of an object already
// held by a shared pointer). The call's arguments go to the method, the extra ones dropped:
//   button->addTarget(ui::Control::Event::TouchUpInside, bindWeak(this, &Screen::okTapped));
//   timer_.startRepeating(2, bindWeak(this, &Screen::poll));
// Values given after the method are copied in and go first, before the call's own arguments:
//   search(centre, bindWeak(this, &Screen::placeFound, centre));  // placeFound(centre, place)
template <class Owner, class M, class... Bound>
auto bindWeak(Owner&& owner, M method, Bound... bound) {
    auto shared = detail::ownerOf(owner);
    using T = typename decltype(shared)::element_type;
    static_assert(std::is_base_of_v<typename detail::MemberTraits<M>::Class, T>);
    std::weak_ptr<T> weak = shared;
    return [weak, method, bound...](auto&&... args) -> void {
        if (auto me = weak.lock())
            detail::callWith(*me, method, bound..., std::forward<decltype(args)>(args)...);
    };
}

// The same holding the owner: for a completion that must still reach an object that went away
// (a request's answer, as the server still acted on it).
template <class Owner, class M, class... Bound>
auto bindStrong(Owner&& owner, M method, Bound... bound) {
    auto me = detail::ownerOf(owner);
    using T = typename decltype(me)::element_type;
    static_assert(std::is_base_of_v<typename detail::MemberTraits<M>::Class, T>);
    return [me, method, bound...](auto&&... args) -> void {
        detail::callWith(*me, method, bound..., std::forward<decltype(args)>(args)...);
    };
}

}  // namespace base
