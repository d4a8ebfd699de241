/*
 * Draws the controls over a video and turns mouse input into calls on the player. The player's
 * changed signal, setHidden() and the end of a fade all lead to _updateState(), which reads the
 * player afresh and decides what is visible. It depends on two flags: m_hidden, changed in
 * setHidden() together with the start of the bar's fade, and m_dragging, true from the press to
 * the release of the seek handle. Mouse moves arrive through mouseMoveEvent() or, over a child,
 * through eventFilter(); both show the controls and restart the hide timer. place() positions the
 * top-level children by hand.
 */
#include "widgets/video_player/custom_player_controls.h"

#include "framework/plain_label.h"
#include "framework/router.h"
#include "widgets/progress_ring.h"
#include "widgets/video_player/video_player.h"

#include <QCoroTask>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QToolButton>

namespace velmora_common {

namespace {

constexpr int kControlsMargin = 5;

// Pads to at least two digits and never cuts: 7 gives "07", 123 gives "123".
QString twoDigitsOf(qint64 value)
{
    return value < 10 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
}

// What lies behind `part` of a frame shown over `area`, blurred: scaled down by the blur's
// radius and smoothly back up, a cheap stand-in for a Gaussian blur of sigma 10.
QImage blurredBehind(const QImage& frame, const QSize& area, const QRect& part)
{
    constexpr int kBlurScale = 10;
    // Sizes and positions are rounded, not truncated. For an 800x450 area the frame shrinks to
    // 80x45, and a bar at (5, 398) of 790x47 becomes the piece at (1, 40) of 79x5, which is then
    // stretched back to 790x47. The lower bound of 1x1 keeps a tiny or empty area from giving a
    // null image.
    const QSize small = (area / kBlurScale).expandedTo(QSize(1, 1));
    const QRect smallPart(part.topLeft() / kBlurScale, (part.size() / kBlurScale).expandedTo(QSize(1, 1)));
    return frame.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .copy(smallPart)
        .scaled(part.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The bottom bar's rounded fill over the blurred picture behind it.
class ControlsBar : public QWidget {
public:
    // `behind` is called anew at each paint, so the bar shows the player's current frame; a null
    // image leaves just the fill.
    ControlsBar(QColor fill, std::function<QImage()> behind, QWidget* parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_behind(std::move(behind))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), 10, 10);
        // The clip rounds the corners of the picture too; fillPath() alone would round just the
        // colour over it.
        painter.setClipPath(shape);
        if (const QImage behind = m_behind(); !behind.isNull())
            painter.drawImage(rect(), behind);
        painter.fillPath(shape, m_fill);
    }

private:
    QColor m_fill;
    std::function<QImage()> m_behind;
};

// White exclamation mark in a circle, 42 across.
class PlayerErrorMark : public QWidget {
public:
    explicit PlayerErrorMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(42, 42);
        // Lets a tap on the mark reach the controls beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 3));
        // The inset of 2 keeps the ring inside the widget: a pen 3 wide reaches 1.5 beyond the
        // line it draws.
        painter.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        painter.drawLine(QPointF(21, 11), QPointF(21, 25));
        painter.drawPoint(QPointF(21, 31));
    }
};

QLabel* playerTimeLabel(QWidget* parent)
{
    auto* label = new PlainLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color:white;font-size:12px;"));
    return label;
}

} // namespace

QString CustomPlayerControls::formatDuration(qint64 ms)
{
    // Negative times count as 0 and part seconds are dropped. 65,999 ms is 65 s and gives "01:05";
    // 3,725,000 ms is 3725 s, so 1 hour, 2 minutes and 5 seconds, "01:02:05".
    const qint64 seconds = std::max<qint64>(ms, 0) / 1000;
    const QString hours = twoDigitsOf(seconds / 3600);
    const QString text = twoDigitsOf(seconds / 60 % 60) + QLatin1Char(':') + twoDigitsOf(seconds % 60);
    return hours == QLatin1String("00") ? text : hours + QLatin1Char(':') + text;
}

int CustomPlayerControls::barHeight(const QSize& window)
{
    return window.height() >= window.width() ? 30 : 47;
}

CustomPlayerControls::CustomPlayerControls(IVideoPlayer* controller, QColor backgroundColor, QColor iconColor,
    bool showPlayButton, QList<Option> options, QString cancelLabel, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_backgroundColor(std::move(backgroundColor))
    , m_iconColor(std::move(iconColor))
    , m_showPlayButton(showPlayButton)
    , m_optionList(std::move(options))
    , m_cancelLabel(std::move(cancelLabel))
{
    setMouseTracking(true);
    m_centre = markButton(64);
    connect(m_centre, &QToolButton::clicked, this, &CustomPlayerControls::_playPause);

    // The controls cover the video exactly: behind the bar is that part of the frame.
    m_bar = new ControlsBar(
        m_backgroundColor,
        [this] {
            // Runs at paint time, when m_bar is already set. The bar's geometry is in the
            // coordinates of these controls, the same area the frame is scaled to.
            const QImage frame = m_controller ? m_controller->frame() : QImage();
            return frame.isNull() ? QImage() : blurredBehind(frame, size(), m_bar->geometry());
        },
        this);
    m_barOpacity = new QGraphicsOpacityEffect;
    // Starts transparent to match m_hidden, which begins true; the first setHidden(false) fades
    // the bar in.
    m_barOpacity->setOpacity(0);
    m_bar->setGraphicsEffect(m_barOpacity);
    m_barFade.setDuration(kFadeMs);
    connect(&m_barFade, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& opacity) { m_barOpacity->setOpacity(opacity.toReal()); });
    // During a fade-out _updateState() keeps the bar visible because the animation is running.
    // This last call, with the animation stopped, is what really hides it.
    connect(&m_barFade, &QVariantAnimation::finished, this, &CustomPlayerControls::_updateState);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);
    m_playPause = markButton(0);
    connect(m_playPause, &QToolButton::clicked, this, &CustomPlayerControls::_playPause);
    m_position = playerTimeLabel(m_bar);
    m_seek = new QSlider(Qt::Horizontal, m_bar);
    m_seek->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal{height:5px;background:#14FFFFFF;border-radius:2px;}"
                       "QSlider::sub-page:horizontal{background:#78FFFFFF;border-radius:2px;}"
                       "QSlider::handle:horizontal{background:white;width:12px;margin:-4px 0;border-radius:6px;}"));
    // While the handle is held, m_dragging keeps _updateState() from moving it back to the playing
    // position.
    connect(m_seek, &QSlider::sliderPressed, this, [this] {
        m_dragging = true;
        m_hideTimer.stop();
        _updateState();
    });
    connect(m_seek, &QSlider::sliderMoved, this, [this](int value) {
        // The event filter sees the move before the slider does and starts the hide timer again,
        // so it has to be stopped on each move, not just at the press.
        m_hideTimer.stop();
        if (m_controller)
            m_controller->seek(value);
    });
    connect(m_seek, &QSlider::sliderReleased, this, [this] {
        // Cleared before _updateState() below, so that call can set the slider's range and value
        // from the player again.
        m_dragging = false;
        if (m_controller)
            m_controller->seek(m_seek->value());
        _startHideTimer();
        _updateState();
    });
    m_remaining = playerTimeLabel(m_bar);
    m_options = new QToolButton(m_bar);
    m_options->setText(QStringLiteral("⋮"));
    m_options->setAutoRaise(true);
    m_options->setStyleSheet(QStringLiteral("QToolButton{color:white;font-size:18px;border:none;}"));
    m_options->setVisible(!m_optionList.isEmpty());
    connect(m_options, &QToolButton::clicked, this, &CustomPlayerControls::showOptions);
    // The layout moves m_playPause into the bar; markButton() made it a child of the controls.
    row->addWidget(m_playPause);
    row->addWidget(m_position);
    row->addWidget(m_seek, 1);
    row->addWidget(m_remaining);
    row->addWidget(m_options);

    m_error = new PlayerErrorMark(this);
    m_buffering = new ProgressRing(2, this);
    m_buffering->setFixedSize(20, 20);
    m_buffering->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette ringPalette = m_buffering->palette();
    ringPalette.setColor(QPalette::Highlight, Qt::white);
    m_buffering->setPalette(ringPalette);

    // Has to come after all the children are made, as a later one would not be watched. Tracking
    // reports moves with no button held, and the filter is needed because a child receives the
    // mouse events over it in place of the controls.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }

    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] { setHidden(true); });
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(kStartMs);
    connect(&m_startTimer, &QTimer::timeout, this, [this] { setHidden(false); });

    if (m_controller)
        connect(m_controller, &IVideoPlayer::changed, this, &CustomPlayerControls::_updateState);
    // Repaints the bar for each new frame, so the blur behind it follows the video.
    connect(m_controller, &IVideoPlayer::frameChanged, m_bar, qOverload<>(&QWidget::update));
    _updateState();
    // Both timers run from construction. With no input the controls appear after 200 ms and begin
    // to fade out at 3000 ms, since the start timer shows them without restarting the hide timer.
    _startHideTimer();
    m_startTimer.start();
}

CustomPlayerControls::~CustomPlayerControls()
{
    m_hideTimer.stop();
    m_startTimer.stop();
}

// A size above 0 gives a round button in the background and icon colours, its radius half the size
// (64 gives 32). Size 0 gives a bare white mark whose height place() sets to the bar's.
QToolButton* CustomPlayerControls::markButton(int size)
{
    auto* button = new QToolButton(this);
    button->setCursor(Qt::PointingHandCursor);
    if (size > 0) {
        button->setFixedSize(size, size);
        button->setStyleSheet(
            QStringLiteral("QToolButton{background:%1;color:%2;border:none;border-radius:%3px;"
                           "font-size:32px;}")
                .arg(m_backgroundColor.name(QColor::HexArgb), m_iconColor.name(), QString::number(size / 2)));
    } else {
        button->setStyleSheet(QStringLiteral("QToolButton{color:white;border:none;font-size:16px;}"));
    }
    return button;
}

void CustomPlayerControls::_updateState()
{
    if (!m_controller)
        return;
    const bool error = m_controller->hasError();
    const bool buffering = m_controller->isBuffering();
    const bool playing = m_controller->isPlaying();
    const qint64 duration = m_controller->duration();
    const qint64 position = m_controller->position();
    // An unknown duration of 0 never counts as ended; otherwise a video still loading at position
    // 0 would show the replay mark.
    const bool ended = duration > 0 && position >= duration;

    m_error->setVisible(error);
    m_buffering->setVisible(!error && buffering);
    m_buffering->setValue(std::nullopt);
    // The centre button is for a video that stands still: it gives way to the error mark, the
    // spinner and a seek in progress, and goes at once with the hidden controls, without a fade.
    m_centre->setVisible(!error && !buffering && !m_hidden && m_showPlayButton && !playing && !m_dragging);
    m_centre->setText(ended ? QStringLiteral("↻") : QStringLiteral("▶"));
    m_bar->setVisible(!error && (!m_hidden || m_barFade.state() == QAbstractAnimation::Running));
    m_playPause->setText(playing ? QStringLiteral("❚❚") : QStringLiteral("▶"));
    m_position->setText(formatDuration(position));
    // If the position is past the duration, the negative rest is shown as "-00:00".
    m_remaining->setText(QStringLiteral("-") + formatDuration(duration - position));
    if (!m_dragging) {
        // The range is set before the value, because the slider clamps the value to its range.
        // Setting it while the handle is not pressed does not emit sliderMoved, so this does not
        // come back as a seek.
        m_seek->setRange(0, int(std::max<qint64>(duration, 0)));
        m_seek->setValue(int(position));
    }
    place();
}

void CustomPlayerControls::_startHideTimer()
{
    m_hideTimer.start();
}

void CustomPlayerControls::_cancelAndRestartTimer()
{
    m_hideTimer.stop();
    setHidden(false);
    _startHideTimer();
}

void CustomPlayerControls::setHidden(bool hidden)
{
    // The fade starts on a change alone, so a stream of mouse moves does not restart it. It also
    // has to start before _updateState(), which keeps a hidden bar visible just while the fade
    // runs.
    if (hidden != m_hidden)
        fadeBar(hidden ? 0 : 1);
    m_hidden = hidden;
    _updateState();
}

void CustomPlayerControls::fadeBar(qreal to)
{
    m_barFade.stop();
    // Starts from the present opacity, so a fade turned round halfway, say at 0.4, goes on from
    // there without a jump.
    m_barFade.setStartValue(m_barOpacity->opacity());
    m_barFade.setEndValue(to);
    m_barFade.start();
}

void CustomPlayerControls::_playPause()
{
    if (!m_controller)
        return;
    if (m_controller->isPlaying()) {
        setHidden(false);
        m_hideTimer.stop(); // the controls stay while paused
        m_controller->pause();
    } else {
        _cancelAndRestartTimer();
        // At the end, play means replay: the position goes back to 0 before playing starts.
        if (m_controller->duration() > 0 && m_controller->position() >= m_controller->duration())
            m_controller->seek(0);
        m_controller->play();
    }
    _updateState();
}

void CustomPlayerControls::showOptions()
{
    m_hideTimer.stop();
    QList<PopupMenuItem> items;
    // Each entry carries its index in m_optionList as the result, and the cancel entry carries -1.
    for (int i = 0; i < m_optionList.size(); ++i)
        items.append({m_optionList[i].title, i});
    items.append({m_cancelLabel, -1});
    auto choosing = Router::instance().popupMenu(m_options->mapToGlobal(QPoint(0, m_options->height())), items);
    // The pointer and the task are passed as arguments, not captured: arguments are kept in the
    // coroutine, while the lambda object is gone after this statement. The QPointer tells whether
    // the controls were destroyed while the menu was open.
    [](QPointer<CustomPlayerControls> self, QCoro::Task<QVariant> choosing) -> QCoro::Task<void> {
        const QVariant chosen = co_await choosing;
        if (!self)
            co_return;
        // A menu closed without a choice gives an invalid value, treated like cancel.
        const int index = chosen.isValid() ? chosen.toInt() : -1;
        if (index >= 0 && index < self->m_optionList.size() && self->m_optionList[index].onTap)
            self->m_optionList[index].onTap();
        // Checked again because the option's callback may have destroyed the controls. A paused
        // video gets no hide timer here.
        if (self && self->m_controller && self->m_controller->isPlaying())
            self->_startHideTimer();
    }(this, std::move(choosing));
}

bool CustomPlayerControls::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        _cancelAndRestartTimer();
    } else if (event->type() == QEvent::MouseButtonPress && m_hidden) {
        // Hidden controls: the first tap only brings them back.
        _cancelAndRestartTimer();
        // Swallowed, so a press on the bar while it is still fading out does not also trigger the
        // button under it.
        return true;
    } else if (event->type() == QEvent::MouseButtonPress && watched != m_seek) {
        // The seek bar is left out, as its own press and release handlers stop and restart the
        // timer.
        _cancelAndRestartTimer();
    }
    return QWidget::eventFilter(watched, event);
}

void CustomPlayerControls::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // taps on the video are the controls', never the page's
}

void CustomPlayerControls::mouseMoveEvent(QMouseEvent*)
{
    _cancelAndRestartTimer();
}

void CustomPlayerControls::mouseReleaseEvent(QMouseEvent* event)
{
    // A tap on the hit area: while playing the hide timer restarts; while paused the controls
    // show and stay.
    if (event->button() != Qt::LeftButton || !m_controller)
        return;
    if (m_controller->isPlaying()) {
        _cancelAndRestartTimer();
    } else {
        m_hideTimer.stop();
        setHidden(false);
    }
}

void CustomPlayerControls::resizeEvent(QResizeEvent*)
{
    place();
}

void CustomPlayerControls::place()
{
    const QPoint centre = rect().center();
    m_centre->move(centre - QPoint(m_centre->width() / 2, m_centre->height() / 2));
    m_error->move(centre - QPoint(m_error->width() / 2, m_error->height() / 2));
    m_buffering->move(centre - QPoint(m_buffering->width() / 2, m_buffering->height() / 2));
    const QWidget* window = this->window();
    // The bar's height follows the shape of the whole window, not of the video. In an 800x600
    // window, controls of 400x300 get a bar 47 high and 390 wide at (5, 248).
    const int height = barHeight(window ? window->size() : size());
    m_bar->setGeometry(
        kControlsMargin, this->height() - kControlsMargin - height, width() - 2 * kControlsMargin, height);
    m_playPause->setFixedHeight(height);
    m_options->setFixedHeight(height);
}

} // namespace velmora_common
