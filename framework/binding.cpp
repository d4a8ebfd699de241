/*
 * Adapts a plain function to the Binding interface: from() stores it in a FunctionBinding, whose
 * dependencies() runs it again on each call.
 */
#include "framework/binding.h"

namespace {

class FunctionBinding : public Binding {
public:
    explicit FunctionBinding(std::function<void()> dependencies)
        : m_dependencies(std::move(dependencies))
    {
    }
    void dependencies() override { m_dependencies(); }

private:
    std::function<void()> m_dependencies;
};

} // namespace

std::shared_ptr<Binding> Binding::from(std::function<void()> dependencies)
{
    return std::make_shared<FunctionBinding>(std::move(dependencies));
}
