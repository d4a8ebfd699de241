/*
 * Looks the chart library's table up on the first call and returns that same result, null
 * included, afterwards.
 */
#include "pages/project_atlas/atlas_chart.h"

#include "utils/own_library.h"

const AtlasChartLibrary* atlasChartLibrary()
{
    static const AtlasChartLibrary* const table = ownLibraryTable<AtlasChartLibrary>(
        QStringLiteral("libtavrix_charts.so"), kAtlasChartSymbol, QStringLiteral("图表组件无法加载："));
    return table;
}
