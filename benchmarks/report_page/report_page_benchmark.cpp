// The report outline's work as the number of nodes grows: linking, the checked ids and the save
// list are linear in the nodes.
#include "pages/project_report/report_tree.h"

#include <benchmark/benchmark.h>

namespace {

// `count` nodes: ten roots, each node's children ten at most, listed breadth first; every third
// leaf checked.
ReportNodeList benchOutline(int count)
{
    ReportNodeList nodes;
    nodes.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QString code = QString::number(i + 1);
        // Codes are the index plus one, so "0" matches no node and marks a root. Index 25 (code
        // 26) gets (25 - 10) / 10 + 1 = 2, the node at index 1; indexes 20 to 29 share that
        // parent. A parent's index is lower than its children's, so parents come first in the
        // list.
        const QString pcode = i < 10 ? QStringLiteral("0") : QString::number((i - 10) / 10 + 1);
        nodes.push_back(
            std::make_shared<ReportNode>(ReportNode{ReportTaskModel{.answer = QStringLiteral("章节正文"),
                                                        .code = code,
                                                        .id = code,
                                                        .pcode = pcode,
                                                        .question = QStringLiteral("第") + code + QStringLiteral("节"),
                                                        .checked = i % 3 == 0},
                {}}));
    }
    return nodes;
}

// The outline is made before the loop, so only linking is timed. The passes all receive the same
// node objects, through shared pointers.
void TreeLinking(benchmark::State& bench)
{
    const ReportNodeList nodes = benchOutline(int(bench.range(0)));
    for (auto _ : bench)
        benchmark::DoNotOptimize(ReportListToTreeUtil::listToTree(nodes));
    bench.SetComplexityN(bench.range(0));
}

// Linking happens once, outside the timing. The checked share stays at a third whatever the size:
// 34 of 100 nodes.
void CheckedIds(benchmark::State& bench)
{
    const ReportNodeList nodes = benchOutline(int(bench.range(0)));
    const ReportForest forest = ReportListToTreeUtil::listToTree(nodes);
    for (auto _ : bench)
        benchmark::DoNotOptimize(report_tree::getCheckedIds(forest));
    bench.SetComplexityN(bench.range(0));
}

// The result is a temporary of the loop, so freeing it is timed along with building it.
void SaveListToJson(benchmark::State& bench)
{
    const ReportNodeList nodes = benchOutline(int(bench.range(0)));
    const ReportForest forest = ReportListToTreeUtil::listToTree(nodes);
    for (auto _ : bench)
        benchmark::DoNotOptimize(report_tree::toJson(forest));
    bench.SetComplexityN(bench.range(0));
}

// The fit is held to a straight line instead of letting the library pick a curve; work that is not
// linear shows as a larger RMS and does not fail the run.
BENCHMARK(TreeLinking)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(CheckedIds)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveListToJson)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

} // namespace
