/*
 * Lays out the atlas page and keeps it in step with its controller. The constructor builds the
 * widgets once, with labels left empty, and rebuild() fills them now and whenever the controller
 * reports a change. Choosing a period in the menu goes to the controller, whose update comes back
 * through rebuild(). A press on the chart records its side of the window, and the click that
 * follows opens the category's panel after a short delay. The chart comes from a library that may
 * fail to load, so each use of it checks the table first.
 */
#include "pages/project_atlas/project_atlas_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/icon_image.h"
#include "framework/one_shot_timer.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/project_atlas/atlas_chart.h"
#include "pages/project_atlas/atlas_panel.h"
#include "pages/project_atlas/project_atlas_controller.h"
#include "pages/project_list/back_title_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The card takes over the layout and the widgets in it. The id selector keeps the background and
// the rounded corners off those children.
QWidget* atlasCard(QLayout* content)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("atlasCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#atlasCard { background: %1; border-radius: 10px; }").arg(currentTheme().cardColor.name()));
    card->setLayout(content);
    return card;
}

// A category's colour as the legend, the tile's icon and the chart draw it: opaque, and in the dark
// theme lightened to read on the dark card (3:1).
QColor categoryColor(QColor color)
{
    constexpr float kDarkThemeLightness = 0.7F;
    color.setAlpha(255);
    // Hue and saturation stay, and only lightness is raised. The blue 2563EB has a lightness of
    // about 0.53, so the dark theme draws it at 0.7; a colour already at 0.7 or above is left
    // alone.
    if (currentTheme().dark && color.lightnessF() < kDarkThemeLightness)
        color.setHslF(color.hslHueF(), color.hslSaturationF(), kDarkThemeLightness);
    return color;
}

} // namespace

ProjectAtlasPage::ProjectAtlasPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<ProjectAtlasController>())
    , m_period(new QToolButton)
{
    // A controller already registered is reused; otherwise the page registers one, because
    // everything below reads it without a check.
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<ProjectAtlasController>());

    auto* body = new QWidget;
    body->setMinimumWidth(375);
    body->setMaximumWidth(700);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    auto* heading = new PlainLabel(QStringLiteral("项目图谱"));
    heading->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    header->addWidget(heading, 1);
    m_period->setObjectName(QStringLiteral("periodChip"));
    m_period->setPopupMode(QToolButton::InstantPopup);
    // The chip's light grey ground is the light theme's; the dark theme's is its card colour.
    const ThemeData& theme = currentTheme();
    m_period->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 12px; padding: 4px "
                       "12px; } QToolButton::menu-indicator { image: none; }")
            .arg(theme.dark ? theme.cardColor.name() : QStringLiteral("#F0F1F3"), theme.colorScheme.onSurface.name()));
    // The chip ends the header: its menu opens under it aligned to its right edge, inside the window.
    m_period->setLayoutDirection(Qt::RightToLeft);
    auto* menu = new QMenu(m_period);
    // The menu is a child of the chip and would inherit its right-to-left direction, so its
    // entries are set back to left-to-right.
    menu->setLayoutDirection(Qt::LeftToRight);
    for (const AtlasPeriod& period : m_controller->periods) {
        const QString value = QString::number(period.value);
        QAction* choice = menu->addAction(period.label);
        // The value travels as text because onSelectedPeriod() parses it; the month's entry sends
        // "30".
        connect(choice, &QAction::triggered, m_controller, [this, value] { m_controller->onSelectedPeriod(value); });
    }
    m_period->setMenu(menu);
    header->addWidget(m_period);
    column->addLayout(header);
    column->addWidget(new PlainLabel(QStringLiteral("项目整体进展与数据分析")));

    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    for (int i = 0; i < m_controller->categories.size(); ++i) {
        const AtlasCategory& category = m_controller->categories[i];
        auto* tile = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        auto* name = new PlainLabel;
        name->setStyleSheet(QStringLiteral("font-weight: bold;"));
        auto* number = new PlainLabel;
        number->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 24px;"));
        texts->addWidget(name);
        texts->addWidget(number);
        tile->addLayout(texts, 1);
        auto* badge = new PlainLabel;
        badge->setFixedSize(40, 40);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(tintedIcon(category.icon, categoryColor(category.color), 25));
        // HexArgb keeps the stored alpha, giving a faint disc behind the opaque icon; a plain
        // name() would drop it and the icon would vanish into its own colour.
        badge->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 20px;").arg(category.color.name(QColor::HexArgb)));
        tile->addWidget(badge);
        tile->setContentsMargins(14, 12, 14, 12);
        auto* card = atlasCard(tile);
        card->setMinimumHeight(76);
        // Two tiles a row: index 2 goes to row 1, column 0.
        grid->addWidget(card, i / 2, i % 2);
        // The label lists grow in category order, which lets rebuild() address them by category
        // index.
        m_tileNames.append(name);
        m_tileNumbers.append(number);
    }
    column->addLayout(grid);

    auto* chartColumn = new QVBoxLayout;
    chartColumn->setContentsMargins(14, 12, 14, 12);
    auto* chartTitle = new PlainLabel(QStringLiteral("项目图谱"));
    chartTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    chartColumn->addWidget(chartTitle);
    if (const AtlasChartLibrary* charts = atlasChartLibrary()) {
        // The callbacks run on later mouse events, when m_chart is already set. The press is
        // mapped to window coordinates because recordTap() compares it with the window's width,
        // not the chart's.
        m_chart = charts->create(
            [this](
                QPoint pressed) { m_controller->recordTap(m_chart->mapTo(window(), pressed).x(), window()->width()); },
            [this](int index) { openSegment(index); });
    } else {
        auto* notice = new PlainLabel(QStringLiteral("图表组件无法加载"));
        notice->setAlignment(Qt::AlignCenter);
        // The notice stands in for the chart, so the height and layout calls below work either
        // way. It must never be passed to the library's functions.
        m_chart = notice;
    }
    m_chart->setFixedHeight(220);
    chartColumn->addWidget(m_chart);
    auto* legend = new QHBoxLayout;
    legend->addStretch();
    for (const AtlasCategory& category : m_controller->categories) {
        auto* dot = new PlainLabel(QStringLiteral("●"));
        dot->setStyleSheet(QStringLiteral("color: %1;").arg(categoryColor(category.color).name()));
        auto* name = new PlainLabel;
        legend->addWidget(dot);
        legend->addWidget(name);
        legend->addSpacing(8);
        m_legend.append(name);
    }
    legend->addStretch();
    chartColumn->addLayout(legend);
    column->addWidget(atlasCard(chartColumn));
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The stretches on both sides take up the width beyond the body's 700 pixels and keep it
    // centred.
    auto* centred = new QWidget;
    auto* centring = new QHBoxLayout(centred);
    centring->addStretch();
    centring->addWidget(body, 1);
    centring->addStretch();
    scroll->setWidget(centred);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(new BackTitleBar(QStringLiteral("管理图谱")));
    page->addWidget(scroll, 1);

    m_controller->watch(this, [this] { rebuild(); });
    // The first fill has to be asked for here, as the labels are still empty and watch() is there
    // for later changes.
    rebuild();
}

void ProjectAtlasPage::rebuild()
{
    m_period->setText(m_controller->selectedLabel + QStringLiteral(" ▾"));
    const QList<ChartData> points = m_controller->chartData();
    // The labels were made once for the categories present at construction, so the number of
    // categories must not change while the page lives.
    for (int i = 0; i < m_controller->categories.size(); ++i) {
        m_tileNames[i]->setText(m_controller->categories[i].name);
        m_tileNumbers[i]->setText(m_controller->categories[i].num);
        m_legend[i]->setText(m_controller->categories[i].name);
    }
    QList<AtlasSlice> slices;
    for (const ChartData& point : points) {
        QColor faint = point.color;
        faint.setAlphaF(0.1f);
        // The fill is one tenth opaque and the border fully so. A share of 0 has its label
        // switched off along with its missing segment.
        slices.append({point.name, point.value, faint, categoryColor(point.color), point.value > 0});
    }
    if (const AtlasChartLibrary* charts = atlasChartLibrary())
        charts->setSlices(m_chart, slices);
}

void ProjectAtlasPage::openSegment(int index)
{
    if (index < 0 || index >= m_controller->categories.size())
        return;
    // The lambda captures nothing on purpose: its closure is gone once this statement ends, while
    // parameters are copied into the coroutine and survive the sleep.
    [](QPointer<ProjectAtlasController> controller, int index) -> QCoro::Task<void> {
        co_await OneShotTimer::sleep(kPanelDelay);
        // The page may have closed during the delay, taking the controller with it, so both
        // pointer and index are checked again. The category is read only now, so a reload that
        // finished meanwhile is what the panel shows.
        if (controller && index < controller->categories.size())
            atlas_panel::show(controller->categories[index], controller->tappedLeft);
    }(m_controller, index);
}

QList<AtlasSlice> ProjectAtlasPage::chartSlices() const
{
    const AtlasChartLibrary* charts = atlasChartLibrary();
    // Without the library m_chart is a plain label, so the answer is an empty list.
    return charts ? charts->slices(m_chart) : QList<AtlasSlice>();
}
