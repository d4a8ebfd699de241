// The IM side's loading view: one input-blocking layer over the application window, shown and
// dismissed without counting nested calls. One instance for the process (`singleton()`).
#pragma once

#include <QPointer>
#include <QWidget>

class LoadingView {
public:
    static LoadingView& singleton();

    // Shows the layer over the active window unless it shows already; false (and still hidden)
    // when the application has no window yet.
    bool show();
    // Removes the layer when it shows; otherwise does nothing.
    void dismiss();
    bool isShowing() const { return m_showing; }

private:
    LoadingView() = default;
    QPointer<QWidget> m_layer;
    bool m_showing = false;
};
