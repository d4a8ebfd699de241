// The IM side's loading view: one input-blocking layer over the application window, shown and
// dismissed without counting nested calls. One instance for the process (`singleton()`).
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

class LoadingView {
public:
    static LoadingView& singleton();

    // Shows the layer over the active window unless it shows already; false (and still hidden)
    // when the application has no window yet.
    bool show();
    // Removes the layer when it shows; otherwise does nothing.
    void dismiss();
    bool isShowing() const { return m_showing; }

    // Shows the view, runs `step` and hides the view when the step ends or fails (the failure
    // is passed on); the step's result.
    template <class T> static QCoro::Task<T> wrap(std::function<QCoro::Task<T>()> step)
    {
        singleton().show();
        try {
            auto running = step();
            T result = co_await running;
            singleton().dismiss();
            co_return result;
        } catch (...) {
            singleton().dismiss();
            throw;
        }
    }

private:
    LoadingView() = default;
    QPointer<QWidget> m_layer;
    bool m_showing = false;
};
