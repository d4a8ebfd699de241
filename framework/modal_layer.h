// The layer a dialog or bottom sheet is shown on: it covers its window (less the insets the router
// keeps free) with the barrier colour,
// places the content by `dialog_geometry::place` (again on every resize of the window and every
// layout change of the content) and reports presses on the barrier.
// Owned by the Router's stack entry of the dialog; it owns the content.
#pragma once

#include "framework/dialog_geometry.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace framework {

class ModalLayer : public QWidget {
    Q_OBJECT
public:
    using Placement = dialog_geometry::Placement;

    // `stated`: the width, height or height share the content's design gives (hint and minimum
    // are read from the content).
    ModalLayer(QWidget* window, const QMargins& insets, QWidget* content, const QColor& barrier, Placement placement,
        double maxHeightRatio, dialog_geometry::ContentSize stated = {});
    ~ModalLayer() override;

    QWidget* content() const { return m_content; }
    Placement placement() const { return m_placement; }

signals:
    void barrierPressed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeContent();
    void coverWindow();

    QMargins m_insets;
    QWidget* m_content;
    QColor m_barrier;
    Placement m_placement;
    double m_maxHeightRatio;
    dialog_geometry::ContentSize m_stated;
    QPointer<QWidget> m_previousFocus;
};

} // namespace framework
