#pragma once
// Every handler that a widget, key or timer starts runs through guarded(): a failure ends the
// handler, goes to standard error, and the event loop goes on. No exception may cross Qt's
// event loop.

#include <QObject>
#include <cstddef>
#include <exception>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/diag.h"

namespace common {

template <typename Fn>
void run_guarded(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (const std::exception& e) {
        error_line(std::string_view(e.what()));
    } catch (...) {
        error_line(std::string_view("unknown failure in an event handler"));
    }
}

namespace detail {

template <typename Fn, typename Tuple, std::size_t... I>
constexpr bool takes_first(std::index_sequence<I...>) {
    return std::is_invocable_v<Fn&, std::tuple_element_t<I, Tuple>...>;
}

// How many of the leading arguments in Tuple the handler takes, as many as it can; -1 for
// none of the ways.
template <typename Fn, typename Tuple, std::size_t N>
constexpr int leading_arguments_taken() {
    if constexpr (takes_first<Fn, Tuple>(std::make_index_sequence<N>{}))
        return int(N);
    else if constexpr (N == 0)
        return -1;
    else
        return leading_arguments_taken<Fn, Tuple, N - 1>();
}

}  // namespace detail

// Calls a handler with as many of its signal's leading arguments as it takes (the rest are
// dropped, as QObject::connect drops them for a slot). A handler that takes no leading part
// of them does not compile, as QObject::connect refuses a slot that does not fit its signal.
template <typename Fn, typename... Args>
void call_handler(Fn& fn, Args&&... args) {
    using Tuple = std::tuple<Args&&...>;
    constexpr int taken = detail::leading_arguments_taken<Fn, Tuple, sizeof...(Args)>();
    static_assert(taken >= 0, "the handler takes no leading part of its signal's arguments");
    if constexpr (taken >= 0) {
        Tuple all(std::forward<Args>(args)...);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            fn(std::get<I>(std::move(all))...);
        }
        (std::make_index_sequence<std::size_t(taken)>{});
    }
}

// Wraps a handler so that calling the result runs it guarded; for Qt connections. The wrapper
// takes any arguments, so Qt hands it all of the signal's; call_handler() passes on those the
// handler takes.
template <typename Fn>
auto guarded(Fn fn) {
    return [fn = std::move(fn)](auto&&... args) mutable noexcept {
        run_guarded([&] { call_handler(fn, std::forward<decltype(args)>(args)...); });
    };
}

// Connects a signal to a handler through guarded(): the one way the pages wire their handlers,
// so that none can miss the guard.
template <typename Sender, typename Signal, typename Fn>
QMetaObject::Connection connect_guarded(const Sender* sender, Signal signal, const QObject* context,
                                        Fn fn) {
    return QObject::connect(sender, signal, context, guarded(std::move(fn)));
}

}  // namespace common
