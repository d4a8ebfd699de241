// The map page: a title bar, the street map around one point with its pin, the point's title and
// detail, and a button that offers the installed map applications in a sheet. In pick mode the
// map's centre is the chosen point: a description field and "确认" close the page with
// {"latitude", "longitude", "description"}. Opened as a plain page on the router.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class QLineEdit;

namespace velmora_common {

class ITileSource;
class TileMapWidget;

enum class MapKind { google, apple, baidu, amap, tencent, other };

struct AvailableMap {
    QString mapName;
    MapKind kind = MapKind::other;
};

// The device's map applications.
class IMapLauncher {
public:
    virtual ~IMapLauncher() = default;
    // The installed applications; nothing when they cannot be listed.
    virtual std::optional<QList<AvailableMap>> installedMaps() = 0;
    virtual void showMarker(
        const AvailableMap& map, double latitude, double longitude, const QString& title, const QString& description)
        = 0;
};

// No map application can be launched on this desktop: the list is empty.
class DesktopMapLauncher : public IMapLauncher {
public:
    std::optional<QList<AvailableMap>> installedMaps() override { return QList<AvailableMap>{}; }
    void showMarker(const AvailableMap&, double, double, const QString&, const QString&) override { }
};

class MapView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kInitialZoom = 15;

    struct Options {
        double latitude = 0;
        double longitude = 0;
        QString title;
        QString detail;
        bool pickMode = false;
        std::shared_ptr<ITileSource> tileSource;
        std::shared_ptr<IMapLauncher> launcher;
    };

    explicit MapView(Options options, QWidget* parent = nullptr);

    TileMapWidget* map() const { return m_map; }
    QWidget* mapButton() const { return m_mapButton; }
    QLineEdit* descriptionField() const { return m_description; }
    QWidget* confirmButton() const { return m_confirm; }

    static QString mapLabel(const AvailableMap& map);
    // Lists the map applications in a sheet (none listed: no sheet).
    void openMapSheet();

private:
    void confirm();

    Options m_options;
    TileMapWidget* m_map = nullptr;
    QWidget* m_mapButton = nullptr;
    QLineEdit* m_description = nullptr;
    QWidget* m_confirm = nullptr;
};

} // namespace velmora_common
