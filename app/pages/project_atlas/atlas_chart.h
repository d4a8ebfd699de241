// The atlas's doughnut chart: Qt Charts (and the two OpenGL libraries it links) lives in
// libtavrix_charts.so beside the executable, loaded when the first atlas page opens and kept for
// the run, so a start maps none of it. The page speaks to the chart through this table only.
#pragma once

#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

struct AtlasSlice {
    QString label;
    double value = 0;
    QColor fill;
    QColor border;
    bool labelVisible = false;
};

struct AtlasChartLibrary {
    // A doughnut (hole 0.5) that reports a press (in its own coordinates) and a click on a slice.
    QWidget* (*create)(std::function<void(QPoint)> pressed, std::function<void(int)> clicked);
    void (*setSlices)(QWidget* chart, const QList<AtlasSlice>& slices);
    QList<AtlasSlice> (*slices)(const QWidget* chart);
};

// The name the library exports its table under: `const AtlasChartLibrary* tavrix_atlas_chart()`.
inline constexpr const char* kAtlasChartSymbol = "tavrix_atlas_chart";

// The loaded library's table, or null (logged once) when it cannot be loaded.
const AtlasChartLibrary* atlasChartLibrary();
