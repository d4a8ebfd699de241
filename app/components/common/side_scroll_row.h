// A row of controls that scrolls sideways when its pane is narrower than the row: the scroll bar
// shows only then, and the row grows by the bar's height so the controls stay whole. While it
// scrolls it shows whole controls only: it steps from control to control and its view ends after
// the last control that fits. Owned by its parent; the row's widget is given to it.
#pragma once

#include <QScrollArea>

class SideScrollRow : public QScrollArea {
    Q_OBJECT
public:
    explicit SideScrollRow(QWidget* row, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool scrolls() const;
    void showWholeControls();

    bool m_fitting = false;
};
