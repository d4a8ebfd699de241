/*
 * Shows a voice message as a tappable bubble and drives the audio player behind it. The
 * constructor wires the player's signals, chooses a source, subscribes to the voice stream and
 * builds the widgets last. A tap travels from the bubble through playOrPause to the stream and
 * comes back to onVoiceId, which starts or stops the player. m_isPlaying is the state shared by
 * taps, player signals and icons; setPlaying changes it after construction and needs both icons to
 * exist.
 */
#include "widgets/chat/voice/chat_voice_view.h"

#include "framework/plain_label.h"
#include "res/styles.h"
#include "utils/im_logger.h"
#include "utils/im_utils.h"
#include "widgets/chat/chat_values.h"
#include "widgets/chat/voice/animated_icon.h"
#include "widgets/chat/voice/audio_player.h"
#include "widgets/chat/voice/voice_stream.h"
#include "widgets/im_views.h"
#include "widgets/image_view.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace velmora_common {

namespace {

// The still and the running icon share this size, so swapping them leaves the row's layout
// unchanged.
constexpr int kVoiceIconWidth = 18;
constexpr int kVoiceIconHeight = 19;

// The bubble: own messages purple, others' light grey; the corner next to the avatar square.
class VoiceBubble : public QWidget {
public:
    VoiceBubble(bool isISend, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_isISend(isISend)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const QPainterPath path = borderRadius(m_isISend).path(box);
        // QColor built from a plain RGB number ignores the alpha byte and is opaque, so six hex
        // digits are enough.
        if (m_isISend) {
            QLinearGradient gradient(box.topLeft(), box.bottomLeft());
            gradient.setColorAt(0, QColor(0x8F76E7));
            gradient.setColorAt(1, QColor(0x787EE7));
            painter.fillPath(path, QColor(0xCDE7FE));
            painter.fillPath(path, gradient);
        } else {
            painter.fillPath(path, QColor(0xF4F5F7));
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt sends the release to the widget that was pressed even when the pointer has left it,
        // so the rect test lets a user cancel a tap by dragging off the bubble.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    bool m_isISend;
    std::function<void()> m_onTap;
};

QLabel* voiceLengthLabel(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    // The label lies on the bubble; letting mouse events through makes a tap on the text count as
    // a tap on the bubble.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// The still icon, turned by 180 degrees when asked.
class VoiceStillIcon : public QWidget {
public:
    VoiceStillIcon(const QString& asset, bool turned, QWidget* parent)
        : QWidget(parent)
        , m_pixmap(ImageView::resourcePath(asset))
        , m_turned(turned)
    {
        setFixedSize(kVoiceIconWidth, kVoiceIconHeight);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Rotating by 180 degrees about the origin sends (x, y) to (-x, -y), outside the widget.
        // The translation brings it back: with 18 x 19, the corner (0, 0) lands on (18, 19) and
        // (18, 19) on (0, 0).
        if (m_turned) {
            painter.translate(width(), height());
            painter.rotate(180);
        }
        painter.drawPixmap(rect(), m_pixmap);
    }

private:
    QPixmap m_pixmap;
    bool m_turned;
};

} // namespace

ChatVoiceView::ChatVoiceView(Message message, bool isISend, bool isSent, std::optional<QString> soundPath,
    std::optional<QString> soundUrl, std::optional<qint64> duration, bool initiallyPlaying, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_isISend(isISend)
    , m_isSent(isSent)
    , m_soundPath(std::move(soundPath))
    , m_soundUrl(std::move(soundUrl))
    , m_duration(duration.value_or(0))
    , m_isPlaying(initiallyPlaying)
    , m_player(IAudioPlayer::create())
{
    // The end of playback matters only while this view counts as playing; the guard makes a signal
    // that arrives after a stop do nothing but log.
    connect(m_player.get(), &IAudioPlayer::completed, this, [this] {
        Logger::print(QStringLiteral("voice completed: %1").arg(m_message.clientMsgID.value_or(QString())));
        if (m_isPlaying) {
            m_player->stop();
            setPlaying(false);
        }
    });
    // A failure while idle, for example when the source cannot be loaded, is only logged. The
    // toast is kept for a voice the user is trying to hear.
    connect(m_player.get(), &IAudioPlayer::failed, this, [this](const QString& reason) {
        Logger::print(QStringLiteral("voice failed: %1").arg(m_message.clientMsgID.value_or(QString())));
        if (!m_isPlaying)
            return;
        m_player->stop();
        setPlaying(false);
        IMViews::showToast(reason);
    });
    _initSource();
    // With this view as context, Qt drops the subscription when the view is destroyed. The view
    // also hears the ids it publishes itself, which is how its own tap reaches its player.
    voiceStreamController().listen(this, [this](const QString& id) { onVoiceId(id); });
    _buildVoiceAnimView();
}

ChatVoiceView::~ChatVoiceView()
{
    // The destructor body runs before the members go, so playback ends while the player and the
    // icons still exist.
    m_player->stop();
}

void ChatVoiceView::_initSource()
{
    // The player stays muted until onVoiceId hears the first id and raises the volume to 1.
    m_player->setVolume(0);
    // A local recording only for the user's own voice still being sent; received voices and
    // sent ones play from their address.
    const QString path = m_soundPath.value_or(QString()).trimmed();
    if (!m_isSent && m_isISend && !path.isEmpty() && QFileInfo(path).isFile()) {
        m_hasSource = true;
        // A file URL needs an absolute path, so a relative one is resolved first.
        m_player->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        return;
    }
    if (IMUtils::isNotNullEmptyStr(m_soundUrl) && !m_soundUrl->trimmed().isEmpty()) {
        // A refused address leaves m_hasSource false, and onVoiceId then ignores all ids: the
        // bubble is drawn but a tap starts nothing.
        if (!IMUtils::isUrlValid(m_soundUrl)) {
            Logger::print(QStringLiteral("voice: refused address %1").arg(*m_soundUrl));
            return;
        }
        m_hasSource = true;
        m_player->setSource(QUrl(*m_soundUrl));
    }
}

qreal ChatVoiceView::_margin() const
{
    // A duration of 30 gives 30 x 100 / 60 = 50; 90 would give 150 and is cut to 100.
    return std::min(qreal(m_duration) * kMaxMargin / 60, kMaxMargin);
}

void ChatVoiceView::playOrPause()
{
    voiceStreamController().add(m_message.clientMsgID.value_or(QString()));
}

void ChatVoiceView::onVoiceId(const QString& id)
{
    Logger::print(QStringLiteral("voice stream: %1").arg(id));
    // Without a source there is nothing to start, and m_isPlaying is left as it was.
    if (!m_hasSource)
        return;
    m_player->setVolume(1);
    // The own id toggles: a playing voice stops, a stopped one starts. If A plays and B is tapped,
    // both hear B's id; A takes the last branch and stops, B starts.
    if (id == m_message.clientMsgID.value_or(QString())) {
        if (m_isPlaying) {
            m_player->stop();
            setPlaying(false);
        } else {
            // Playback begins at the start each time; a stopped voice does not resume where it was
            // left.
            m_player->seekToStart();
            // The state must be set before play(): the failed handler returns early when
            // m_isPlaying is false, so a failure raised inside play() would otherwise show no
            // toast and the running icon would stay.
            setPlaying(true);
            m_player->play(); // may fail at once
        }
    } else if (m_isPlaying) {
        m_player->stop();
        setPlaying(false);
    }
}

void ChatVoiceView::setPlaying(bool playing)
{
    // Exactly one of the two icons is left unhidden, and a hidden widget takes no room in the box
    // layout.
    m_isPlaying = playing;
    m_still->setVisible(!playing);
    m_running->setVisible(playing);
}

void ChatVoiceView::_buildVoiceAnimView()
{
    const QColor labelColor = m_isISend ? Qt::white : Qt::black;

    m_bubble = new VoiceBubble(
        m_isISend, [this] { playOrPause(); }, this);
    auto* row = new QHBoxLayout(m_bubble);
    row->setContentsMargins(10, 14, 10, 14);
    row->setSpacing(0);

    // Both labels carry the same number and m_isSent decides which one shows: a duration of 12
    // reads 12`` while sending and 12'' once sent.
    const QString count = QString::number(m_duration);
    m_grave = voiceLengthLabel(count + QStringLiteral("``"), labelColor, m_bubble);
    m_grave->setVisible(!m_isSent);
    m_apostrophe = voiceLengthLabel(count + QStringLiteral("''"), labelColor, m_bubble);
    m_apostrophe->setVisible(m_isSent);

    // Blue while sending, else white on an own bubble and black on another's.
    const QString still = !m_isSent ? QStringLiteral("assets/images/ic_voice_blue.webp")
        : m_isISend                 ? QStringLiteral("assets/images/ic_voice_white.webp")
                                    : QStringLiteral("assets/images/ic_voice_black.webp");
    const QString running = !m_isSent ? QStringLiteral("assets/anim/voice_blue.json")
        : m_isISend                   ? QStringLiteral("assets/anim/voice_white.json")
                                      : QStringLiteral("assets/anim/voice_black.json");
    m_still = new VoiceStillIcon(still, m_isISend, m_bubble);
    m_running = new AnimatedIcon(running, m_bubble);
    m_running->setFixedSize(kVoiceIconWidth, kVoiceIconHeight);
    m_running->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Unlike the still icon, the running one is also turned for an unsent message that is not the
    // user's own.
    m_running->setTurned(m_isISend || !m_isSent);

    row->addWidget(m_grave);
    // An own bubble puts the sent length before the icon, another's puts it after. The grave label
    // comes first in both cases.
    if (m_isISend) {
        row->addWidget(m_apostrophe);
        row->addWidget(m_still);
        row->addWidget(m_running);
    } else {
        row->addWidget(m_still);
        row->addWidget(m_running);
        row->addWidget(m_apostrophe);
    }
    // Runs only now because setPlaying touches both icons; it brings them in line with the state
    // given to the constructor.
    setPlaying(m_isPlaying);

    auto* outer = new QHBoxLayout(this);
    // The margin goes left while sending and right once sent, cut to whole pixels: a duration of
    // 20 gives 33.3, so 33.
    outer->setContentsMargins(!m_isSent ? int(_margin()) : 0, 0, m_isSent ? int(_margin()) : 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_bubble);
}

} // namespace velmora_common
