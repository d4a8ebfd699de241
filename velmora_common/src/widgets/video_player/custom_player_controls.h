// The controls over a playing chat video: a centre play button, a bottom bar (play/pause,
// elapsed time, seek bar, remaining time, options), a spinner while buffering and an error mark.
// They show 200 ms after they start and hide 3 s after the last mouse move or tap; while paused,
// seeking or choosing an option they stay. The bar fades out and in over 300 ms. Owned by the
// player page.
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QSlider;
class QToolButton;

namespace velmora_common {

class IVideoPlayer;
class ProgressRing;

class CustomPlayerControls : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHideMs = 3000;
    static constexpr int kStartMs = 200;
    static constexpr int kFadeMs = 300;

    struct Option {
        QString title;
        std::function<void()> onTap;
    };

    CustomPlayerControls(IVideoPlayer* controller, QColor backgroundColor, QColor iconColor, bool showPlayButton,
        QList<Option> options, QString cancelLabel, QWidget* parent = nullptr);
    ~CustomPlayerControls() override;

    // Whole hours, minutes and seconds of two digits each, "mm:ss", or "hh:mm:ss" from an hour.
    static QString formatDuration(qint64 ms);
    // 30 when the window is at least as high as it is wide, else 47.
    static int barHeight(const QSize& window);

    bool controlsHidden() const { return m_hidden; }
    bool hideTimerRunning() const { return m_hideTimer.isActive(); }
    QToolButton* centreButton() const { return m_centre; }
    QWidget* bottomBar() const { return m_bar; }
    QToolButton* playPauseButton() const { return m_playPause; }
    QLabel* positionLabel() const { return m_position; }
    QLabel* remainingLabel() const { return m_remaining; }
    QSlider* seekBar() const { return m_seek; }
    QToolButton* optionsButton() const { return m_options; }
    QWidget* errorMark() const { return m_error; }
    ProgressRing* bufferingSpinner() const { return m_buffering; }

    // What a tap on the play buttons does.
    void _playPause();
    // Opens the options sheet.
    void showOptions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _updateState();
    void _startHideTimer();
    void _cancelAndRestartTimer();
    void setHidden(bool hidden);
    void fadeBar(qreal to);
    void place();
    QToolButton* markButton(int size);

    QPointer<IVideoPlayer> m_controller;
    QColor m_backgroundColor;
    QColor m_iconColor;
    bool m_showPlayButton;
    QList<Option> m_optionList;
    QString m_cancelLabel;
    bool m_hidden = true;
    bool m_dragging = false;
    QTimer m_hideTimer;
    QTimer m_startTimer;
    QToolButton* m_centre = nullptr;
    QWidget* m_bar = nullptr;
    QGraphicsOpacityEffect* m_barOpacity = nullptr; // owned by the bar
    QVariantAnimation m_barFade;
    QToolButton* m_playPause = nullptr;
    QLabel* m_position = nullptr;
    QSlider* m_seek = nullptr;
    QLabel* m_remaining = nullptr;
    QToolButton* m_options = nullptr;
    QWidget* m_error = nullptr;
    ProgressRing* m_buffering = nullptr;
};

} // namespace velmora_common
