// The material library's list with 1k, 10k and 100k records: building the first rows after a
// (re)load and scrolling one screen further. Both stay flat when only the rows in view are built.
#include "model/project/project_kg_model.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_list.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_row.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

// The records differ only in their id, the decimal index; they share one message text, so row
// content weighs the same at 1,000 and at 100,000 records.
QList<ProjectKgModel> libraryOf(int count)
{
    const QString text
        = QString::fromStdString(Json{{"contentType", 101}, {"textElem", {{"content", "园区能耗资料"}}}}.dump());
    QList<ProjectKgModel> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.append(ProjectKgModel{.content = text, .id = QString::number(i), .type = QStringLiteral("101")});
    return records;
}

// The row builder keeps a reference to `records`, not a copy: the caller's list must outlive the
// widget. The caller also owns the widget, which has no parent, and deletes it.
MaterialList* listOver(const QList<ProjectKgModel>& records)
{
    auto* list = new MaterialList([&records](int index) -> QWidget* {
        return material_row::bubble(records.at(index), std::nullopt, std::nullopt, nullptr);
    });
    list->resize(520, 700);
    list->show();
    return list;
}

void FirstRows(benchmark::State& bench)
{
    const QList<ProjectKgModel> records = libraryOf(int(bench.range(0)));
    MaterialList* list = listOver(records);
    for (auto _ : bench) {
        list->reset(int(records.size()));
        // Layout and paint requests are posted, so they must be handled here to fall within the
        // timed pass.
        QApplication::processEvents();
    }
    bench.counters["built"] = list->builtRows();
    delete list;
}
BENCHMARK(FirstRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void OneScreenOfScrolling(benchmark::State& bench)
{
    const QList<ProjectKgModel> records = libraryOf(int(bench.range(0)));
    MaterialList* list = listOver(records);
    for (auto _ : bench) {
        bench.PauseTiming();
        // Untimed, this puts the list back to its freshly loaded state; otherwise a later pass
        // could start with the bar already at its end and have nothing to scroll.
        list->reset(int(records.size()));
        QApplication::processEvents();
        bench.ResumeTiming();
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    bench.counters["built"] = list->builtRows();
    delete list;
}
BENCHMARK(OneScreenOfScrolling)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
