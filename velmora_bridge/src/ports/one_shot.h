// A value that arrives once, awaited (co_await shot.value()) by one coroutine on the same thread.
#pragma once

#include <coroutine>
#include <optional>
#include <utility>

template <typename T> class OneShot {
public:
    OneShot() = default;
    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    // The first value wins; the waiting coroutine resumes here, at once.
    void set(T value)
    {
        if (value_)
            return;
        value_ = std::move(value);
        if (auto waiter = std::exchange(waiter_, {}))
            waiter.resume();
    }

    // The awaitable; copies of it (as coroutine frameworks make) all refer to this shot.
    struct Awaiter {
        OneShot* shot;
        bool await_ready() const noexcept { return shot->value_.has_value(); }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { shot->waiter_ = waiter; }
        T await_resume() { return *shot->value_; }
    };
    Awaiter value() { return Awaiter{this}; }

private:
    std::optional<T> value_;
    std::coroutine_handle<> waiter_;
};
