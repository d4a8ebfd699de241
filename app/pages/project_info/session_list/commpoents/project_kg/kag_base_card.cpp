/*
 * Draws the cards of the KAG section: one constructor fills a card from a base's record, the other
 * makes the card for a new base. They share the size, the painted background and the tap handling,
 * so opened() comes from both and the owner tells them apart by how it connects them. The record
 * is not kept, so a changed base needs a new card.
 */
#include "pages/project_info/session_list/commpoents/project_kg/kag_base_card.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Unlike a direct value() call, this does not throw on a record that is not an object; the text is
// then empty.
QString kagCardText(const Json& record, const char* key)
{
    return record.is_object() ? kag_grants::textOf(record.value(key, Json())) : QString();
}

// A closed padlock in the hint colour.
QLabel* kagLockIcon(QWidget* parent)
{
    QPixmap pixmap(QSize(28, 28));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = currentTheme().hintColor;
    painter.setPen(QPen(colour, 2.5));
    // Angles are in sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse. Its
    // box spans x 8 to 20 and y 3 to 17, so the arc ends at y 10, where the two lines continue
    // down to 13. The body starts at 12 and overlaps them, leaving no gap.
    painter.drawArc(QRectF(8, 3, 12, 14), 0, 180 * 16);
    painter.drawLine(QPointF(8, 10), QPointF(8, 13));
    painter.drawLine(QPointF(20, 10), QPointF(20, 13));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(5, 12, 18, 13), 3, 3);
    // The painter has to release the pixmap before its pixel ratio is changed.
    painter.end();
    // Set after drawing because the coordinates above are in raw pixels; set before, it would
    // double them. The 28 pixel image is then shown at 14 by 14 logical pixels and stays sharp on
    // dense screens.
    pixmap.setDevicePixelRatio(2);
    auto* lock = new PlainLabel(parent);
    lock->setObjectName(QStringLiteral("kagLock"));
    lock->setPixmap(pixmap);
    return lock;
}

} // namespace

// An absent key, null and an empty string mean no password. A value of any other type counts as
// one, even false or 0.
bool KagBaseCard::hasPassword(const Json& record)
{
    if (!record.is_object())
        return false;
    const auto marker = record.value("encrypt_password", Json());
    // The type is tested before get<std::string>(), which throws when the value is not a string.
    return !(marker.is_null() || (marker.is_string() && marker.get<std::string>().empty()));
}

KagBaseCard::KagBaseCard(const Json& record, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kagBaseCard"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    const ThemeData& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    // No bottom margin, so the build button reaches down to the card's edge.
    column->setContentsMargins(14, 12, 14, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    auto* name = new ElidedLabel(kagCardText(record, "name"), this);
    name->setObjectName(QStringLiteral("kagBaseName"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    name->setFont(bold);
    top->addWidget(name, 1);
    auto* remove = new QPushButton(LineIcons::icon(LineIcons::Kind::Delete, theme.hintColor, 16), QString(), this);
    remove->setObjectName(QStringLiteral("kagDeleteBase"));
    remove->setFlat(true);
    remove->setFixedSize(22, 22);
    // A push button accepts its own mouse events, so a click here does not also reach
    // mouseReleaseEvent and open the base.
    connect(remove, &QPushButton::clicked, this, &KagBaseCard::deleteRequested);
    top->addWidget(remove);
    column->addLayout(top);

    auto* second = new QHBoxLayout;
    second->setSpacing(4);
    auto* creator = new ElidedLabel(QStringLiteral("创建者：") + kagCardText(record, "user_name"), this);
    creator->setObjectName(QStringLiteral("kagBaseCreator"));
    creator->setColor(theme.hintColor);
    second->addWidget(creator, 1);
    if (hasPassword(record))
        second->addWidget(kagLockIcon(this));
    column->addLayout(second);
    // Absorbs the spare height, holding the rule and the button at the bottom of the fixed-size
    // card.
    column->addStretch(1);

    auto* rule = new QWidget(this);
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(QLatin1String(theme.dark ? "#4A4D55" : "#E8EAEF")));
    column->addWidget(rule);
    auto* build = new QPushButton(QStringLiteral("知识库构建"), this);
    build->setObjectName(QStringLiteral("kagBuild"));
    build->setFlat(true);
    build->setFixedHeight(32);
    build->setCursor(Qt::PointingHandCursor);
    build->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;}QPushButton:hover{color:%2;"
                                        "background:rgba(37,124,255,0.08);}")
                             .arg(theme.colorScheme.onSurface.name(), theme.linkColor.name()));
    connect(build, &QPushButton::clicked, this, &KagBaseCard::buildRequested);
    column->addWidget(build);
}

// This card has no buttons, so opened() is the only one of the class's own signals it can emit.
KagBaseCard::KagBaseCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kagNewBaseCard"));
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* plus = new PlainLabel(QStringLiteral("＋"), this);
    plus->setAlignment(Qt::AlignCenter);
    plus->setStyleSheet(QStringLiteral("font-size: 28px; color: %1;").arg(currentTheme().linkColor.name()));
    column->addWidget(plus);
    auto* label = new PlainLabel(QStringLiteral("新建KAG知识库"), this);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
}

void KagBaseCard::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget that was pressed also receives the release when the pointer has left it, so the
    // position is checked: dragging off the card before letting go cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit opened();
    QWidget::mouseReleaseEvent(event);
}

// The theme is read at each painting, so background and border follow a theme change at the next
// repaint, while the text colours were fixed in the constructor.
void KagBaseCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& theme = currentTheme();
    painter.setPen(QPen(theme.dark ? QColor(0x4A, 0x4D, 0x55) : QColor(0xDC, 0xDF, 0xE6), 1));
    painter.setBrush(theme.cardColor);
    // A 1 pixel pen is centred on its path, so the half-pixel inset makes the border cover whole
    // pixels. On a width of 220 the path runs from 0.5 to 219.5; without the inset, half of the
    // line would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
