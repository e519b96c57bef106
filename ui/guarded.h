// Handlers as Qt calls them: what a handler throws is shown by the default error handling right
// there, since no exception may pass through Qt's own code on its way back.
#pragma once

#include <type_traits>
#include <utility>

#include "ui/application.h"

namespace ui {

// Runs Handler; what it throws is shown. False when it threw.
template <typename THandler> bool RunGuarded(THandler &&Handler) {
    return DeliverGuarded([&] {
        std::forward<THandler>(Handler)();
        return true;
    });
}

// A member function of Receiver, for connect: the functor takes the handler's own parameters,
// so a signal with more arguments passes only those.
template <typename TReceiver, typename TClass, typename... TArgs>
auto Guarded(TReceiver *Receiver, void (TClass::*Handler)(TArgs...)) {
    return
        [Receiver, Handler](TArgs... Args) { RunGuarded([&] { (Receiver->*Handler)(Args...); }); };
}

namespace detail {
template <typename TLambda, typename TResult, typename... TArgs>
auto GuardedLambda(TLambda &&Lambda, TResult (std::decay_t<TLambda>::*)(TArgs...) const) {
    return [Lambda = std::forward<TLambda>(Lambda)](TArgs... Args) {
        RunGuarded([&] { Lambda(Args...); });
    };
}
} // namespace detail

// A lambda (not a generic one), for connect, with the same parameters.
template <typename TLambda> auto Guarded(TLambda &&Lambda) {
    return detail::GuardedLambda(std::forward<TLambda>(Lambda), &std::decay_t<TLambda>::operator());
}

} // namespace ui
