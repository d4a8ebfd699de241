// The floating panel of the note and expert hosts: covers the window with a transparent surface
// (a press on it closes), and shows a panel moved by its title bar and resized by its corner grip
// (at least 200 x 150). Reports position and size 300 ms after the pointer rests and at the end
// of each gesture; never closes itself: a back action (Escape) runs the host's close step too.
// Owned by the dialog route its host opens.
#pragma once

#include "framework/router.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class Debouncer;

class DragDialog : public QWidget, public BackActionHandler {
    Q_OBJECT
public:
    struct Options {
        QPointF initialPosition;
        QSizeF initialSize;
        QWidget* title = nullptr; // shown at the left of the title bar
        QWidget* content = nullptr; // fills the panel below the title bar
        QColor primary; // the title bar's colour
        std::function<void()> onClose;
        std::function<void(QPointF)> onPositionChanged;
        std::function<void(QSizeF)> onSizeChanged;
        int reportDelayMs = 300;
    };

    static constexpr qreal kMinimumWidth = 200;
    static constexpr qreal kMinimumHeight = 150;
    static constexpr int kTitleHeight = 50;
    static constexpr int kGripSize = 20;

    explicit DragDialog(Options options, QWidget* parent = nullptr);

    QPointF position() const { return m_position; }
    QSizeF panelSize() const { return m_size; }
    QWidget* panel() const { return m_panel; }
    QWidget* titleBar() const { return m_titleBar; }
    QWidget* grip() const { return m_grip; }

    bool handleBackAction() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _onDragUpdate(QPointF movement);
    void _onDragEnd();
    void _onResizeUpdate(QPointF movement);
    void _onResizeEnd();
    void place();

    Options m_options;
    QPointF m_position;
    QSizeF m_size;
    bool m_resizing = false;
    QPointF m_lastPointer;
    QWidget* m_panel = nullptr;
    QWidget* m_titleBar = nullptr;
    QWidget* m_grip = nullptr;
    Debouncer* m_positionTimer = nullptr;
    Debouncer* m_sizeTimer = nullptr;
};
