// The layer a dialog or bottom sheet is shown on: it covers its window with the barrier colour,
// keeps the content centred, at the bottom or filling it, and reports presses on the barrier.
// Owned by the Router's stack entry of the dialog; it owns the content.
#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace framework {

class ModalLayer : public QWidget {
    Q_OBJECT
public:
    enum class Placement { Centre, Bottom, Fill };

    ModalLayer(QWidget* window, QWidget* content, const QColor& barrier, Placement placement, double maxHeightRatio);
    ~ModalLayer() override;

    QWidget* content() const { return m_content; }

signals:
    void barrierPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeContent();

    QWidget* m_content;
    QColor m_barrier;
    Placement m_placement;
    double m_maxHeightRatio;
    QPointer<QWidget> m_previousFocus;
};

} // namespace framework
