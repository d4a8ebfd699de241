/*
 * Places a line edit, a label and an icon button by hand inside a fixed height of 60 pixels. The
 * label's place follows from the edit's focus and text: focus changes arrive through an event
 * filter, text changes through a signal, and both end in placeLabel(). The underline is painted
 * from the same focus state.
 */
#include "pages/login/floating_label_field.h"

#include "common/theme/theme_data.h"
#include "components/common/icon_image.h"
#include "framework/plain_label.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int kHeight = 60;
constexpr int kFieldIconSize = 22;
const QColor kRestingGrey(0x75, 0x75, 0x75);

} // namespace

FloatingLabelField::FloatingLabelField(const QString& label, const QString& icon, QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_label(plainLabel(label, this))
    , m_icon(new QToolButton(this))
{
    setFixedHeight(kHeight);
    m_edit->setFrame(false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 16px; color: #1F1F1F; }"));
    m_edit->installEventFilter(this);
    // The resting label lies over the edit, so clicks on it have to pass through for the edit to
    // gain focus.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_icon->setAutoRaise(true);
    m_icon->setIconSize(QSize(kFieldIconSize, kFieldIconSize));
    m_icon->setCursor(Qt::PointingHandCursor);
    m_icon->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    // Clicking the icon leaves the focus in the edit, so the label does not drop back while an
    // empty field is in use.
    m_icon->setFocusPolicy(Qt::NoFocus);
    setIcon(icon);
    // Also covers text set from code while the field has no focus.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { placeLabel(); });
    placeLabel();
}

void FloatingLabelField::setIcon(const QString& icon)
{
    m_icon->setIcon(tintedQIcon(icon, kRestingGrey, kFieldIconSize));
}

bool FloatingLabelField::eventFilter(QObject* watched, QEvent* event)
{
    // Qt has already moved the focus when it sends these events, so hasFocus() gives the new
    // state. The event is not consumed, and the edit still handles it.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        placeLabel();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingLabelField::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The icon column is 22 + 12 = 34 pixels wide. In a field 300 wide it starts at x = 266 and
    // the edit gets 262, leaving a gap of 4.
    const int iconWidth = kFieldIconSize + 12;
    m_icon->setGeometry(width() - iconWidth, 22, iconWidth, 32);
    m_edit->setGeometry(0, 24, width() - iconWidth - 4, 30);
    placeLabel();
}

// Floating above the field while it has focus or text; resting inside it otherwise.
void FloatingLabelField::placeLabel()
{
    m_floating = m_edit->hasFocus() || !m_edit->text().isEmpty();
    QFont font = m_label->font();
    font.setPixelSize(m_floating ? 12 : 16);
    m_label->setFont(font);
    const QColor color = m_floating ? kAccentColor : kRestingGrey;
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    // The label is in no layout, so it must be resized after the font changes or longer text would
    // be cut off.
    m_label->adjustSize();
    m_label->move(0, m_floating ? 4 : 28);
}

void FloatingLabelField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool focused = m_edit->hasFocus();
    // The line stays on the bottom edge: focused it fills y 58 and 59, otherwise just y 59.
    painter.fillRect(
        QRect(0, height() - (focused ? 2 : 1), width(), focused ? 2 : 1), focused ? kAccentColor : QColor(0, 0, 0, 97));
}
