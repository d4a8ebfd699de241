// The knowledge-layer panel's work per load or event as the number of files grows: at most
// linear in the files, and the view redraws one row after a live event whatever their number.
// A load is timed as the user waits for it: from the answer's text (parsed as the HTTP layer
// parses it) to the panel's list of four layers rebuilt, laid out and painted; beside it the
// floor: the same text parsed and a plain widget of the list's size painted.
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/file_write/chat/components/kg_com/kg_file_column.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "components/file_write/chat/components/kg_com/kg_layer_list.h"
#include "components/file_write/chat/components/kg_com/kg_layer_section.h"

#include "utils/json_fields.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {

// `count` files spread over the four layers, as the list answer holds them.
Json listAnswer(int count)
{
    Json answer{{"core", Json::array()}, {"special", Json::array()}, {"support", Json::array()},
        {"important_chat", Json::array()}};
    const char* keys[] = {"core", "special", "support", "important_chat"};
    for (int i = 0; i < count; ++i)
        answer[keys[i % 4]].push_back(Json{{"id", i}, {"name", "资料" + std::to_string(i) + ".pdf"}, {"ext", "pdf"},
            {"size", 1000 + i}, {"level", i % 4 == 3 ? 0 : i % 4 + 1}, {"active", i % 2}, {"status", "success"},
            {"thread_id", "t" + std::to_string(i)}, {"type", 1}, {"expert_id", "E"},
            {"create_time", "2025-03-01 10:00:00"}});
    return answer;
}

// A layout posts its request to the widget around it: a few rounds lay out the whole list.
void settle()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::sendPostedEvents();
}

std::string answerText(int count)
{
    return Json{{"code", 0}, {"msg", "success"}, {"data", listAnswer(count)}}.dump();
}

void LoadMerge(benchmark::State& bench)
{
    const std::string body = answerText(int(bench.range(0)));
    KgComState state(KgComSettings::expert(false), QStringLiteral("E"));
    KgLayerList list(&state);
    list.resize(420, 900);
    list.show();
    QCoreApplication::sendPostedEvents();
    for (auto _ : bench) {
        bench.PauseTiming();
        state.kgData = {}; // the panel's records go with the panel, not with the load
        bench.ResumeTiming();
        kg_file::mergeLists(state.kgData, parseOutsideJson(body).at("data"));
        emit state.changed();
        settle(); // laid out, the rows in view built
        list.repaint();
        bench.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the old rows
        bench.ResumeTiming();
    }
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(LoadMerge)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

void LoadMergeFloor(benchmark::State& bench)
{
    const std::string body = answerText(int(bench.range(0)));
    QWidget plain;
    plain.resize(420, 900);
    plain.show();
    QCoreApplication::sendPostedEvents();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(parseOutsideJson(body));
        plain.repaint();
    }
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(LoadMergeFloor)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

void LiveReplacement(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    kg_file::Layers layers;
    kg_file::mergeLists(layers, listAnswer(count));
    // The last file: the search walks every layer.
    const Json thread = "t" + std::to_string(count - 1);
    for (auto _ : bench) {
        const auto found = kg_file::findThread(layers, thread);
        layers[size_t(found->first)][found->second]["status"] = "success";
    }
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(LiveReplacement)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

void EndAutoFilter(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    kg_file::Layers layers;
    kg_file::mergeLists(layers, listAnswer(count));
    Json chosen = Json::array();
    for (int i = 0; i < count; i += 10)
        chosen.push_back(i);
    for (auto _ : bench)
        kg_file::activateOnly(layers, chosen);
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(EndAutoFilter)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

// One processing event through the state to the one row the view redraws.
void ViewUpdateAfterOneEvent(benchmark::State& bench)
{
    const int count = int(bench.range(0));
    KgComState state(KgComSettings::expert(false), QStringLiteral("E"));
    kg_file::mergeLists(state.kgData, listAnswer(count));
    KgLayerList list(&state);
    list.resize(420, 900);
    list.show();
    emit state.changed();
    settle();
    // The last file of the third layer in view: its row is built and redrawn.
    KgFileColumn* files = list.section(2)->files();
    list.verticalScrollBar()->setValue(files->mapTo(list.widget(), QPoint(0, files->height() - 1)).y() - 400);
    settle();
    if (!list.section(2)->card(int(state.kgData[2].size()) - 1)) {
        bench.SkipWithError("the row of the event's file is not built");
        return;
    }
    Json record = state.kgData[2].back();
    bool flip = false;
    for (auto _ : bench) {
        record["status"] = (flip = !flip) ? "start" : "success";
        state.onAnyKgCom(QStringLiteral("thread_project_kg"), Json{{"status", record["status"]}, {"data", record}});
        bench.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the row's old pieces
        bench.ResumeTiming();
    }
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(ViewUpdateAfterOneEvent)->Arg(100)->Arg(1000)->Arg(5000)->Complexity();

} // namespace
