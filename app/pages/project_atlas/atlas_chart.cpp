#include "pages/project_atlas/atlas_chart.h"

#include "utils/own_library.h"

namespace {

using TableFunction = const AtlasChartLibrary* (*)();

} // namespace

const AtlasChartLibrary* atlasChartLibrary()
{
    static const AtlasChartLibrary* const table = []() -> const AtlasChartLibrary* {
        const auto function = reinterpret_cast<TableFunction>(ownLibraryFunction(
            QStringLiteral("libtavrix_charts.so"), kAtlasChartSymbol, QStringLiteral("图表组件无法加载：")));
        return function ? function() : nullptr;
    }();
    return table;
}
