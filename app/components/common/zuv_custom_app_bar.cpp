/*
 * Lays out a fixed-height title bar in one row and paints its ground itself. The constructor hands
 * the leading, suffix and trailing widgets to layouts, which makes them descendants of the bar;
 * null ones are skipped. While m_barColor is empty, the title's ink and the bar's fill both come
 * from the current theme; otherwise they depend on the given colour.
 */
#include "components/common/zuv_custom_app_bar.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/elided_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

ZuvCustomAppBar::ZuvCustomAppBar(const Options& options, QWidget* parent)
    : QWidget(parent)
    , m_barColor(options.barColor)
    , m_radius(options.radius)
    , m_title(new ElidedLabel(options.title))
{
    // No status bar on the desktop: the bar is its whole height.
    setFixedHeight(kBarHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    QFont font = m_title->font();
    font.setBold(true);
    font.setPixelSize(18);
    m_title->setFont(font);
    // On a bar of a fixed colour the title takes the ink that reads on it.
    followTheme(this, [this](const ThemeData& theme) {
        // lightnessF() is the mean of the largest and smallest channel: (0, 0, 128) gives about
        // 0.25 and so white ink, while a pale grey gets black.
        m_title->setColor(!m_barColor            ? theme.colorScheme.onSurface
                : m_barColor->lightnessF() > 0.5 ? QColor(Qt::black)
                                                 : QColor(Qt::white));
    });
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto* centre = new QWidget;
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->setSpacing(0);
    // The stretches on both sides keep title and suffix together in the middle of the room left
    // between leading and trailing, so unequal side widgets shift the title off the bar's own
    // centre.
    centreRow->addStretch();
    centreRow->addWidget(m_title, 0, Qt::AlignVCenter);
    if (options.titleSuffix)
        centreRow->addWidget(options.titleSuffix, 0, Qt::AlignVCenter);
    centreRow->addStretch();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(0);
    if (options.leading)
        row->addWidget(options.leading, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addWidget(centre, 1);
    row->addSpacing(10);
    if (options.trailing)
        row->addWidget(options.trailing, 0, Qt::AlignVCenter);
}

void ZuvCustomAppBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole rectangle is filled first because the rounded path leaves the corners uncovered.
    painter.fillRect(rect(), currentTheme().colorScheme.background);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(bar, m_barColor.value_or(currentTheme().colorScheme.background));
}
