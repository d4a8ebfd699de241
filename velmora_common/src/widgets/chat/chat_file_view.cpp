/*
 * Shows a file message as a card and opens its address on a tap. The constructor reads the file
 * element once and fills the name, size, icon and progress bar from it; the labels and the icon
 * let the mouse through, so the card receives the release itself. openFile() then checks the
 * address before handing it to openOutside(). Painting draws the shadow and the white body under
 * the child widgets.
 */
#include "widgets/chat/chat_file_view.h"

#include "framework/plain_label.h"
#include "res/styles.h"
#include "utils/im_logger.h"
#include "utils/im_utils.h"
#include "utils/url_launcher.h"
#include "widgets/im_views.h"
#include "widgets/image_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

constexpr int kFileCardSpacing = 10;
constexpr qreal kFileCardRadius = 10;
constexpr int kFileIconSize = 28;

// Plain text keeps a file name that contains markup from being rendered as rich text. The same
// grey value is used for red, green and blue.
QLabel* fileCardLabel(const QString& text, int pixelSize, int grey, QWidget* parent)
{
    auto* label = new PlainLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    setTextColor(label, QColor(grey, grey, grey));
    return label;
}

} // namespace

ChatLinearProgressView::ChatLinearProgressView(qreal width, qreal height, int progress, QWidget* parent)
    : QWidget(parent)
    , m_progress(progress)
{
    setFixedSize(int(width), int(height));
    // A hidden widget takes no room in the card's layout, so a finished file leaves no gap under
    // the name and size.
    setVisible(m_progress != 100);
}

void ChatLinearProgressView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int barHeight = 4;
    // Centred by integer division: in a height of 10 the 4 px bar starts at y = 3.
    const QRect track(0, (height() - barHeight) / 2, width(), barHeight);
    painter.fillRect(track, QColor(0xFFBDBDBD));
    QRect done = track;
    // Clamping keeps the filled part within the track. At a width of 158, progress 40 fills 63 px
    // (63.2 cut down), -5 fills nothing and 140 fills it all.
    done.setWidth(int(track.width() * std::clamp(m_progress, 0, 100) / 100.0));
    painter.fillRect(done, QColor(0xFFDCEBFE));
}

ChatFileView::ChatFileView(Message message, int progress, qreal width, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
{
    // A message without a file element still gets a card, with an empty name and a size of 0.
    const FileElem elem = m_message.fileElem.value_or(FileElem());
    const QString name = elem.fileName.value_or(QString());
    // The card's width is fixed; the `width` argument sizes only the progress bar.
    setFixedWidth(kCardWidth);
    setCursor(Qt::PointingHandCursor);

    m_name = fileCardLabel(name, 14, 51, this);
    m_name->setWordWrap(true);
    m_size = fileCardLabel(IMUtils::formatBytes(elem.fileSize.value_or(0)), 11, 102, this);
    m_icon = new ImageView(IMUtils::fileIcon(name), kFileIconSize, kFileIconSize, std::nullopt, 1, {}, this);
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_progress = new ChatLinearProgressView(width, 10, progress, this);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_name);
    texts->addWidget(m_size);
    auto* row = new QHBoxLayout;
    row->setSpacing(kFileCardSpacing);
    // The text column takes all the width the icon leaves: 220 less 20 of margins, 10 of spacing
    // and 28 of icon is 162 px, within which a long name wraps.
    row->addLayout(texts, 1);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kFileCardSpacing, kFileCardSpacing, kFileCardSpacing, kFileCardSpacing);
    column->setSpacing(0);
    column->addLayout(row);
    column->addWidget(m_progress);
}

bool ChatFileView::openFile()
{
    Logger::print(QStringLiteral("openFile %1").arg(QString::fromStdString(m_message.toJson().dump())));
    const std::optional<QString> address = m_message.fileElem ? m_message.fileElem->sourceUrl : std::nullopt;
    // A missing address is refused here too, with its own toast, before a QUrl is made from it.
    if (!IMUtils::isUrlValid(address)) {
        Logger::print(QStringLiteral("openFile: refused address %1").arg(address.value_or(QString())));
        IMViews::showToast(QStringLiteral("无法打开文件：文件地址无效"));
        return false;
    }
    const QUrl url(*address);
    // openOutside() shows the toast for this failure itself, so here it is only logged.
    if (!openOutside(url, OutsideTarget::file)) {
        Logger::print(QStringLiteral("Could not launch %1").arg(url.toString()));
        return false;
    }
    return true;
}

void ChatFileView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openFile();
    else
        QWidget::mouseReleaseEvent(event);
}

void ChatFileView::paintEvent(QPaintEvent*)
{
    // White card with a soft shadow (black at 10 %), drawn inside the card's own rect.
    QPainter painter(this);
    // The card is inset by 1 px to leave some room for the shadow, since painting is clipped to
    // the widget.
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    for (int ring = 3; ring >= 1; --ring) {
        painter.setPen(QPen(QColor(0, 0, 0, 8 * ring), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            card.adjusted(-ring + 1, -ring + 1, ring - 1, ring - 1), kFileCardRadius, kFileCardRadius);
    }
    // The body is filled last and covers the inner half of the ring drawn along its edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, kFileCardRadius, kFileCardRadius);
}

} // namespace velmora_common
