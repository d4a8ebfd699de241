#include "pages/project_atlas/atlas_chart.h"

#include "utils/log/logger.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using TableFunction = const AtlasChartLibrary* (*)();

} // namespace

// Loaded by absolute path from the executable's folder, never through the search path.
const AtlasChartLibrary* atlasChartLibrary()
{
    static const AtlasChartLibrary* const table = []() -> const AtlasChartLibrary* {
        QLibrary library(QCoreApplication::applicationDirPath() + QStringLiteral("/libtavrix_charts.so"));
        const auto function = reinterpret_cast<TableFunction>(library.resolve(kAtlasChartSymbol));
        if (!function) {
            logger::error(QStringLiteral("图表组件无法加载：") + library.errorString());
            return nullptr;
        }
        return function();
    }();
    return table;
}
