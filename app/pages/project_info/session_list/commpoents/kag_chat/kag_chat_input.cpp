/*
 * Draws the question box and turns keys, or a click on the arrow, into one send request. The field
 * passes sendRequested to its container, which forwards it together with the button's click, so a
 * listener connects to a single signal and reads the text from field(). Each text, font, style or
 * width change measures the wrapped lines again and fixes the field's height, and the surrounding
 * layout follows. The container paints the rounded border and background, because the field itself
 * is frameless and transparent.
 */
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_input.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/edit_line_height.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextBlock>
#include <QtMath>

namespace {

constexpr int kKagFieldMaxLines = 5;

QIcon kagSendArrow()
{
    QPixmap pixmap(QSize(64, 64));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x25, 0x7C, 0xFF));
    painter.drawRoundedRect(QRectF(0, 0, 64, 64), 16, 16);
    painter.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(32, 48), QPointF(32, 16));
    painter.drawLine(QPointF(32, 16), QPointF(20, 28));
    painter.drawLine(QPointF(32, 16), QPointF(44, 28));
    painter.end();
    // Set only after painting, so that the coordinates above stay in the 64 x 64 device pixels. At
    // ratio 2 the picture measures 32 x 32 logical pixels, the button's icon size, and stays sharp
    // on dense screens.
    pixmap.setDevicePixelRatio(2);
    return QIcon(pixmap);
}

} // namespace

KagChatField::KagChatField(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("kagChatField"));
    setPlaceholderText(QStringLiteral("请输入"));
    setFrameShape(QFrame::NoFrame);
    // Tab moves the focus on instead of typing a tab character into the question.
    setTabChangesFocus(true);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; font-size: 15px; }"));
    connect(this, &QPlainTextEdit::textChanged, this, &KagChatField::fitLines);
    // An empty new field has emitted no textChanged yet, so its one-line height is set here.
    fitLines();
}

void KagChatField::insertNewLineAtCursor()
{
    insertPlainText(QStringLiteral("\n"));
}

// Return is consumed whether or not it acts; passing it on would let the base class insert a line
// break of its own. Shift is followed through its own press and release, and still reaches the
// base class like the other keys.
void KagChatField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Shift:
        m_shiftHeld = true;
        break;
    case Qt::Key_Return:
        if (!event->isAutoRepeat()) {
            if (m_shiftHeld)
                insertNewLineAtCursor();
            else
                emit sendRequested();
        }
        return;
    case Qt::Key_Enter: // the keypad's Enter
        return;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void KagChatField::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        m_shiftHeld = false;
    QPlainTextEdit::keyReleaseEvent(event);
}

void KagChatField::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    // The style sheet's font arrives after construction: the lines are measured in it.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitLines();
}

void KagChatField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // Only a new width can wrap the text differently. fitLines() changes the height and so causes
    // a resize itself; reacting to that one would measure again for nothing.
    if (event->size().width() != event->oldSize().width())
        fitLines();
}

// As high as its lines (one to five) in the document's own font, measured exactly; the scroll bar
// shows only past five lines, never on an empty or short text.
void KagChatField::fitLines()
{
    int lines = 0;
    // A block is a paragraph, and its layout counts the lines after wrapping. A block not laid out
    // yet reports 0 and counts as 1. Three paragraphs of which the middle one wraps into three
    // lines give 1 + 3 + 1 = 5, which still needs no scroll bar; a sixth line keeps the height of
    // five and allows the bar.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    const int shown = std::clamp(lines, 1, kKagFieldMaxLines);
    const QMargins margins = contentsMargins();
    // One pixel more: the edit counts a line as shown only when a pixel is left below it.
    const int height = editLinesHeight(document()->defaultFont(), shown) + qCeil(2 * document()->documentMargin()) + 1
        + margins.top() + margins.bottom();
    setVerticalScrollBarPolicy(lines > kKagFieldMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setFixedHeight(height);
}

KagChatInput::KagChatInput(QWidget* parent)
    : QWidget(parent)
    , m_field(new KagChatField(this))
    , m_send(new QPushButton(this))
{
    setObjectName(QStringLiteral("kagChatInput"));
    setMaximumWidth(kMaxWidth);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->addWidget(m_field, 1);
    m_send->setObjectName(QStringLiteral("kagSend"));
    m_send->setIcon(kagSendArrow());
    m_send->setIconSize(QSize(32, 32));
    m_send->setFixedSize(32, 32);
    m_send->setFlat(true);
    m_send->setCursor(Qt::PointingHandCursor);
    // The field starts empty and textChanged has not fired, so the arrow must be hidden by hand.
    m_send->hide();
    // Aligned to the bottom, the arrow stays beside the last line when the field grows.
    row->addWidget(m_send, 0, Qt::AlignBottom);
    connect(m_field, &QPlainTextEdit::textChanged, this,
        [this] { m_send->setVisible(!m_field->toPlainText().trimmed().isEmpty()); });
    connect(m_field, &KagChatField::sendRequested, this, &KagChatInput::sendRequested);
    connect(m_send, &QPushButton::clicked, this, &KagChatInput::sendRequested);
}

// The dialog adds this widget with a horizontal alignment, which gives it its hinted width rather
// than the full row; the hint is therefore the maximum width.
QSize KagChatInput::sizeHint() const
{
    return {kMaxWidth, QWidget::sizeHint().height()};
}

void KagChatInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(currentTheme().hintColor.lighter(140), 1));
    painter.setBrush(currentTheme().cardColor);
    // The half-pixel inset centres the 1 px pen inside the widget, so the border is neither cut
    // off nor blurred over two pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
