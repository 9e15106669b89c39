// What an event calls: an operation on a receiver. Handlers compare by (receiver, operation), not
// by the identity of a stored callable, so a subscriber unsubscribes with a handler built afresh
// from itself and the same method.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace Core {

namespace Detail {
struct HandlerFactory;
}

// Small trivially copyable values travel by value, everything else by const reference, so a
// handler never copies a string or a vector it only reads.
template <class T>
using HandlerParameter =
    std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void*), T,
                       const T&>;

template <class... Args>
class Handler {
public:
    void operator()(HandlerParameter<Args>... args) const { _invoke(_target, args...); }

    // Same operation on the same receiver (or, for a lambda, the same lambda under the same owner).
    friend bool operator==(const Handler& a, const Handler& b) {
        return a._owner == b._owner && a._operation == b._operation;
    }

private:
    using Invoker = void (*)(void* target, HandlerParameter<Args>... args);
    friend struct Detail::HandlerFactory;

    Handler(void* target, const void* owner, const void* operation, Invoker invoke,
            std::shared_ptr<void> state)
        : _target(target),
          _owner(owner),
          _operation(operation),
          _invoke(invoke),
          _state(std::move(state)) {}

    void* _target;           // what _invoke works on: the receiver, the lambda, or null
    const void* _owner;      // identity, first half
    const void* _operation;  // identity, second half: one tag per method, function or lambda type
    Invoker _invoke;
    std::shared_ptr<void> _state;  // owns a lambda's closure; empty for methods and functions
};

// Handler for `Method` called on `receiver`, e.g. `Core::Bind<&Car::OnSwitchMode>(this)`. The
// handler's argument types are the method's parameter types without const and reference.
template <auto Method, class Receiver>
auto Bind(Receiver* receiver);

// Handler for a free or static function, e.g. `Core::Bind<&OnNutsChanged>()`.
template <auto Function>
auto Bind();

// Handler for a lambda (not a generic one) owned by `owner`. Its identity is the owner plus the
// lambda's type (the lambda expression in the source), not its captures: keep the handler, or
// build it again from the same expression, to unsubscribe.
template <class Lambda>
auto BindLambda(const void* owner, Lambda&& lambda);

}  // namespace Core

// ---------------------------------------------------------------------------------------------

namespace Core {
namespace Detail {

// One writable byte per operation. Its address is the operation's identity; being writable, the
// linker can never fold two of them into one, as it may do with identical functions or constants.
template <auto Operation>
inline char OperationTag = 0;
template <class Lambda>
inline char LambdaTag = 0;

template <class Signature>
struct OperationTraits;

template <class R, class Result, class... Params>
struct OperationTraits<Result (R::*)(Params...)> {
    using Class = R;
    using HandlerType = Handler<std::remove_cvref_t<Params>...>;
};
template <class R, class Result, class... Params>
struct OperationTraits<Result (R::*)(Params...) noexcept>
    : OperationTraits<Result (R::*)(Params...)> {};
template <class R, class Result, class... Params>
struct OperationTraits<Result (R::*)(Params...) const> {
    using Class = const R;
    using HandlerType = Handler<std::remove_cvref_t<Params>...>;
};
template <class R, class Result, class... Params>
struct OperationTraits<Result (R::*)(Params...) const noexcept>
    : OperationTraits<Result (R::*)(Params...) const> {};
template <class Result, class... Params>
struct OperationTraits<Result (*)(Params...)> {
    using HandlerType = Handler<std::remove_cvref_t<Params>...>;
};
template <class Result, class... Params>
struct OperationTraits<Result (*)(Params...) noexcept> : OperationTraits<Result (*)(Params...)> {};

template <auto Method, class Class, class... Args>
void CallMethod(void* target, HandlerParameter<Args>... args) {
    (static_cast<Class*>(target)->*Method)(args...);
}

template <auto Function, class... Args>
void CallFunction(void*, HandlerParameter<Args>... args) {
    Function(args...);
}

template <class Lambda, class... Args>
void CallLambda(void* target, HandlerParameter<Args>... args) {
    (*static_cast<Lambda*>(target))(args...);
}

struct HandlerFactory {
    template <auto Method, class Class, class... Args>
    static Handler<Args...> FromMethod(Class* receiver, Handler<Args...>*) {
        void* target = const_cast<void*>(static_cast<const void*>(receiver));
        return {target, receiver, &Detail::OperationTag<Method>,
                &Detail::CallMethod<Method, Class, Args...>, nullptr};
    }

    template <auto Function, class... Args>
    static Handler<Args...> FromFunction(Handler<Args...>*) {
        return {nullptr, nullptr, &Detail::OperationTag<Function>,
                &Detail::CallFunction<Function, Args...>, nullptr};
    }

    template <class Callable, class... Args>
    static Handler<Args...> FromLambda(const void* owner, Callable&& lambda, Handler<Args...>*) {
        using Closure = std::remove_cvref_t<Callable>;
        auto state = std::make_shared<Closure>(std::forward<Callable>(lambda));
        void* target = state.get();
        return {target, owner, &Detail::LambdaTag<Closure>, &Detail::CallLambda<Closure, Args...>,
                std::move(state)};
    }
};

}  // namespace Detail

template <auto Method, class Receiver>
auto Bind(Receiver* receiver) {
    using Traits = Detail::OperationTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    static_assert(std::is_convertible_v<Receiver*, Class*>,
                  "the receiver is not an object of the method's class");
    return Detail::HandlerFactory::FromMethod<Method, Class>(
        static_cast<Class*>(receiver), static_cast<typename Traits::HandlerType*>(nullptr));
}

template <auto Function>
auto Bind() {
    using Traits = Detail::OperationTraits<decltype(Function)>;
    return Detail::HandlerFactory::FromFunction<Function>(
        static_cast<typename Traits::HandlerType*>(nullptr));
}

template <class Lambda>
auto BindLambda(const void* owner, Lambda&& lambda) {
    using Closure = std::remove_cvref_t<Lambda>;
    using Traits = Detail::OperationTraits<decltype(&Closure::operator())>;
    return Detail::HandlerFactory::FromLambda(owner, std::forward<Lambda>(lambda),
                                              static_cast<typename Traits::HandlerType*>(nullptr));
}

}  // namespace Core
