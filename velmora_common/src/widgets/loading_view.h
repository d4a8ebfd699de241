// The IM side's loading view: one input-blocking layer over the application window with a
// spinner of dots at its centre, shown and dismissed without counting nested calls. One instance
// for the process (`singleton()`).
#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>

// The layer: transparent, takes every press, a 50-px ring of primary-blue dots turning once every
// 1.2 s.
class LoadingLayer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpinnerSize = 50;
    static constexpr int kCycleMs = 1200;

    explicit LoadingLayer(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void timerEvent(QTimerEvent* event) override;

private:
    qint64 m_started;
};

class LoadingView {
public:
    static LoadingView& singleton();

    // Shows the layer over the application window unless it shows already; false (and still
    // hidden) when the application has no window yet.
    bool show();
    // Removes the layer when it shows; otherwise does nothing.
    void dismiss();
    bool isShowing() const { return m_showing; }
    QWidget* layer() const { return m_layer; }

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
