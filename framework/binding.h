// A route's binding: registers the page's controllers (as a rule lazily) when the route is pushed.
// Whatever it registers belongs to that route and is removed when the route leaves the stack.
#pragma once

#include <functional>
#include <memory>

class Binding {
public:
    virtual ~Binding() = default;
    virtual void dependencies() = 0;

    // A binding made of a plain function, for routes that need no class of their own.
    static std::shared_ptr<Binding> from(std::function<void()> dependencies);
};
