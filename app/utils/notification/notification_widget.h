// One error card of the notification stack: title, message (up to three lines) and a close
// mark; it slides in from the right, moves when the stack changes and plays its entrance
// backwards to close. Owned by the window it is shown on; NotificationManager drives it.
#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <functional>

class QGraphicsOpacityEffect;
class QToolButton;

enum class NotificationType { error };

class NotificationWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 330;
    static constexpr int kHeight = 100;
    static constexpr int kRightMargin = 16;

    struct Durations {
        std::chrono::milliseconds entrance{300};
        std::chrono::milliseconds move{200};
    };

    NotificationWidget(QWidget* overlay, QString title, QString message, NotificationType kind,
        std::function<void()> closeAction, int top, Durations durations);

    const QString& title() const { return m_title; }
    const QString& message() const { return m_message; }
    NotificationType kind() const { return m_kind; }
    // The top offset the card is at (or moving to).
    int top() const { return m_targetTop; }
    QToolButton* closeMark() const { return m_closeMark; }
    bool isClosing() const { return m_closing; }

    // Plays the entrance backwards, then runs the close action (once).
    void close();
    // Moves to `top` over the move duration (nothing when it is there already).
    void moveTo(int top);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QString m_title;
    QString m_message;
    NotificationType m_kind;
    std::function<void()> m_closeAction;
    int m_currentTop;
    int m_targetTop;
    bool m_closing = false;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QToolButton* m_closeMark = nullptr;
    QVariantAnimation m_entrance; // 0 (out of sight) to 1 (in place)
    QVariantAnimation m_position;
};
