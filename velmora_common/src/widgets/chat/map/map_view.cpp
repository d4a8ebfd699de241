/*
 * Builds the map page as a column of title bar, tile map and bottom panel; the mode given at
 * construction decides how pin and panel behave. Outside pick mode the pin stays on the given
 * point and a round button leads to a sheet of map applications. In pick mode the map's
 * centreChanged signal moves the pin to the new centre, and confirm hands that centre back through
 * the router. Widgets that belong to the other mode stay null.
 */
#include "widgets/chat/map/map_view.h"

#include "framework/plain_label.h"
#include "framework/router.h"
#include "res/screen_adapt.h"
#include "res/str_res.h"
#include "res/styles.h"
#include "widgets/bottom_sheet_view.h"
#include "widgets/chat/map/tile_map_widget.h"
#include "widgets/title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

QLabel* mapPanelLabel(const QString& text, const TextStyle& style)
{
    auto* label = new PlainLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font(label->font()));
    setTextColor(label, style.color);
    return label;
}

// The green round button with a white folded-map icon.
class MapAppButton : public QWidget {
public:
    explicit MapAppButton(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        const int side = qRound(ScreenAdapt::w(35));
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFF1AAD19));
        painter.drawEllipse(rect());
        const qreal s = width();
        QPolygonF folded;
        folded << QPointF(s * 0.25, s * 0.32) << QPointF(s * 0.42, s * 0.26) << QPointF(s * 0.58, s * 0.32)
               << QPointF(s * 0.75, s * 0.26) << QPointF(s * 0.75, s * 0.68) << QPointF(s * 0.58, s * 0.74)
               << QPointF(s * 0.42, s * 0.68) << QPointF(s * 0.25, s * 0.74);
        painter.setBrush(Qt::white);
        painter.drawPolygon(folded);
    }
    // Accepted here so that the press does not travel on to the parent widgets.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The button that took the press also gets the release, even with the pointer dragged off
        // it, so letting go outside cancels the tap.
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

MapView::MapView(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    if (!m_options.tileSource)
        m_options.tileSource = std::make_shared<MapTileSource>();
    // Filled in up front because openMapSheet calls the launcher without a null check.
    if (!m_options.launcher)
        m_options.launcher = std::make_shared<DesktopMapLauncher>();
    // White in both themes, as the title bar above it: the panel's texts are dark.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Styles::c_FFFFFF());
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(TitleBar::back(StrRes::location()));
    m_map = new TileMapWidget(m_options.latitude, m_options.longitude, kInitialZoom, m_options.tileSource);
    if (!m_options.pickMode)
        m_map->setMarker(QPointF(m_options.latitude, m_options.longitude));
    // The stretch of 1 gives the map all the height that the title bar and the panel leave over.
    column->addWidget(m_map, 1);
    if (m_options.pickMode) {
        // The chosen point is the map's centre: the pin stays there while the map moves.
        connect(m_map, &TileMapWidget::centreChanged, this, [this] { m_map->setMarker(m_map->centre()); });
        // The map emits centreChanged on drags and wheel turns but not at construction, so the pin
        // for the starting centre is set by hand.
        m_map->setMarker(m_map->centre());
    }

    auto* panel = new QWidget;
    auto* line = new QHBoxLayout(panel);
    line->setContentsMargins(
        qRound(ScreenAdapt::w(22)), qRound(ScreenAdapt::h(10)), qRound(ScreenAdapt::w(22)), qRound(ScreenAdapt::h(10)));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(qRound(ScreenAdapt::h(4)));
    texts->addWidget(mapPanelLabel(m_options.title, Styles::ts_0C1C33_17sp_semibold()));
    texts->addWidget(mapPanelLabel(m_options.detail, Styles::ts_8E9AB0_14sp()));
    if (m_options.pickMode) {
        m_description = new QLineEdit;
        m_description->setPlaceholderText(QStringLiteral("位置描述"));
        m_description->setMaxLength(200);
        texts->addWidget(m_description);
    }
    line->addLayout(texts, 1);
    if (m_options.pickMode) {
        auto* confirmButton = new QPushButton(QStringLiteral("确认"));
        connect(confirmButton, &QPushButton::clicked, this, &MapView::confirm);
        m_confirm = confirmButton;
        line->addWidget(m_confirm);
    } else {
        m_mapButton = new MapAppButton([this] { openMapSheet(); });
        line->addWidget(m_mapButton);
    }
    column->addWidget(panel);
}

// The known kinds take their label from the string resources, whatever mapName holds;
// MapKind::other falls through to the name the launcher reported.
QString MapView::mapLabel(const AvailableMap& map)
{
    switch (map.kind) {
    case MapKind::google:
        return StrRes::googleMap();
    case MapKind::apple:
        return StrRes::appleMap();
    case MapKind::baidu:
        return StrRes::baiduMap();
    case MapKind::amap:
        return StrRes::amapMap();
    case MapKind::tencent:
        return StrRes::tencentMap();
    case MapKind::other:
        break;
    }
    return map.mapName;
}

void MapView::openMapSheet()
{
    const auto maps = m_options.launcher->installedMaps();
    // Tests the optional itself and not the length of the list: an empty list still goes on to the
    // sheet.
    if (!maps)
        return;
    QList<SheetItem> items;
    for (const AvailableMap& map : *maps) {
        // Each entry carries its own copy of the map and the coordinates and a share of the
        // launcher, so a tap needs nothing from this page.
        items.append({mapLabel(map), std::nullopt,
            [launcher = m_options.launcher, map, latitude = m_options.latitude, longitude = m_options.longitude] {
                launcher->showMarker(map, latitude, longitude, QString(), QString());
            },
            std::nullopt, std::nullopt});
    }
    // The items are captured by value, so the builder does not depend on this call's locals.
    auto shown = Router::instance().bottomSheet([items] { return new BottomSheetView(items); });
}

// Connected in pick mode only, where m_description exists. The map's centre carries latitude in x
// and longitude in y, which is why x is handed back as the latitude.
void MapView::confirm()
{
    const QPointF point = m_map->centre();
    Router::instance().back(QVariantMap{{QStringLiteral("latitude"), point.x()},
        {QStringLiteral("longitude"), point.y()}, {QStringLiteral("description"), m_description->text().trimmed()}});
}

} // namespace velmora_common
