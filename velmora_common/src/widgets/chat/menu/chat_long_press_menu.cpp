/*
 * Lays the entries out in rows and paints their labels by hand, so that a label can be cut with an
 * ellipsis while its entry still asks for the full width. The constructor splits the list into
 * rows of crossAxisCount and records their widgets. menuItem wraps an entry's action so that the
 * popup's controller is told to hide first.
 */
#include "widgets/chat/menu/chat_long_press_menu.h"

#include "res/fonts.h"
#include "res/screen_adapt.h"
#include "widgets/chat/menu/custom_popup_menu.h"
#include "widgets/image_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

// One entry: the icon in a 20 w high box above a one-line label; a release inside it taps.
class LongPressMenuItemView : public QWidget {
public:
    LongPressMenuItemView(const MenuInfo& info, std::function<void()> onTap, QMargins padding)
        : m_text(info.text)
        , m_style(info.style)
        , m_onTap(std::move(onTap))
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(padding);
        column->setSpacing(2);
        const qreal iconSide = ScreenAdapt::w(20);
        column->addWidget(new ImageView(info.icon, iconSide, iconSide), 0, Qt::AlignHCenter);
        // Keeps free the line in which paintEvent draws the label; the label is not a widget, so
        // the layout would leave no room for it.
        column->addSpacing(QFontMetrics(m_style.font(font())).height());
        m_padding = padding;
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFont labelFont = m_style.font(font());
        painter.setFont(labelFont);
        painter.setPen(m_style.color);
        const QFontMetrics metrics(labelFont);
        // Measured up from the bottom padding to match the reserved space: with a height of 60, a
        // padding of 7 and a line of 16 the label starts at 37.
        const QRect line(m_padding.left(), height() - m_padding.bottom() - metrics.height(),
            width() - m_padding.left() - m_padding.right(), metrics.height());
        painter.drawText(line, Qt::AlignCenter, metrics.elidedText(m_text, Qt::ElideRight, line.width()));
    }
    QSize sizeHint() const override
    {
        const QSize base = QWidget::sizeHint();
        const int label = wholeAdvance(m_style.font(font()), m_text);
        // The layout knows the icon's width but not the label's. With 12 of padding on both sides
        // and a 20 px icon it asks for 44, and a label of 50 raises that to 74.
        return QSize(qMax(base.width(), label + m_padding.left() + m_padding.right()), base.height());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    QString m_text;
    TextStyle m_style;
    std::function<void()> m_onTap;
    QMargins m_padding;
};

} // namespace

PopMenuStyle PopMenuStyle::rowStyle()
{
    PopMenuStyle style;
    style.mainAxisSpacing = ScreenAdapt::w(13);
    style.crossAxisSpacing = ScreenAdapt::h(12);
    return style;
}

ChatLongPressMenu::ChatLongPressMenu(
    CustomPopupMenuController* controller, QList<MenuInfo> menus, PopMenuStyle menuStyle, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_style(menuStyle)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Holds the panel at its layout's size hint, so its size follows from the entries.
    column->setSizeConstraint(QLayout::SetFixedSize);
    // At least one, since a step of zero would keep the loop below from ending.
    const int perRow = qMax(1, m_style.crossAxisCount);
    for (qsizetype start = 0; start < menus.size(); start += perRow) {
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        QList<QWidget*> entries;
        // Six entries at four to a row give rows of four and two; the stretch after them keeps the
        // short row at the left.
        for (qsizetype i = start; i < qMin(start + perRow, menus.size()); ++i) {
            QWidget* item = menuItem(menus[i]);
            line->addWidget(item);
            entries.append(item);
        }
        line->addStretch();
        column->addLayout(line);
        m_rows.append(entries);
    }
}

QWidget* ChatLongPressMenu::menuItem(const MenuInfo& info)
{
    // Half of the spacing is rounded by itself, so 13 gives 7 above and 7 below.
    const int side = qRound(m_style.crossAxisSpacing), half = qRound(m_style.mainAxisSpacing / 2);
    // The controller is copied as a QPointer, so a tap after its destruction skips the hiding and
    // still runs the action.
    return new LongPressMenuItemView(
        info,
        [controller = m_controller, onTap = info.onTap] {
            // The popup closes before the action runs.
            if (controller)
                controller->hideMenu();
            if (onTap)
                onTap();
        },
        QMargins(side, half, side, half));
}

void ChatLongPressMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_style.background);
    painter.drawRoundedRect(rect(), m_style.radius, m_style.radius);
}

} // namespace velmora_common
