// The hold-to-talk bar of the chat input box's voice mode: shows "按住说话", or "松手发送" while
// pressed, and reports a long press (start, moves, end) to the page, which records. Records
// nothing itself. Owned by the page's input box.
#pragma once

#include "framework/one_shot_timer.h"
#include "res/styles.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <memory>

namespace velmora_common {

struct LongPressStartDetails {
    QPointF localPosition;
};

struct LongPressMoveUpdateDetails {
    QPointF localPosition;
    QPointF offsetFromOrigin;
};

struct LongPressEndDetails {
    QPointF localPosition;
    // Logical pixels a second over the last move.
    QPointF velocity;
};

class ChatVoiceRecordBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    struct Callbacks {
        std::function<void(const LongPressStartDetails&)> onLongPressStart;
        std::function<void(const LongPressEndDetails&)> onLongPressEnd;
        std::function<void(const LongPressMoveUpdateDetails&)> onLongPressMoveUpdate;
    };

    ChatVoiceRecordBar(Callbacks callbacks, QColor backgroundColor, TextStyle textStyle, QWidget* parent = nullptr);

    bool pressed() const { return m_pressed; }
    QString label() const;
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPressed(bool pressed);
    void startLongPress();

    Callbacks m_callbacks;
    QColor m_backgroundColor;
    TextStyle m_textStyle;
    bool m_pressed = false;
    bool m_longPressing = false;
    QPointF m_origin;
    QPointF m_last;
    QElapsedTimer m_lastMove;
    QPointF m_velocity;
    const std::unique_ptr<OneShotTimer> m_longPress = OneShotTimer::create();
};

} // namespace velmora_common
