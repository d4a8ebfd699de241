/*
 * Holds the knowledge picker's layers as one JSON object of arrays, with each entry's selection
 * stored in the entry itself as "select" 0 or 1. open() empties everything and starts a load,
 * whose answer replaces the layers and clears the selection. Toggles change the entries, bring the
 * select-all flags in line and call update() for the view to redraw. getSelectData() finally
 * collects the entries marked 1 and passes them to the start-point form.
 */
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_controller.h"

#include "framework/overlay.h"
#include "framework/registry.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"
#include "services/project_material_api.h"
#include "utils/log/logger.h"

#include <QPointer>

kgSelectController* kgSelectController::shared()
{
    Registry& registry = Registry::instance();
    if (auto* controller = registry.find<kgSelectController>())
        return controller;
    return registry.put(std::make_unique<kgSelectController>(), {.permanent = true});
}

Json kgSelectController::emptyLayers()
{
    return Json{{"core", Json::array()}, {"special", Json::array()}, {"support", Json::array()},
        {"important_chat", Json::array()}};
}

QString kgSelectController::layerLabel(const QString& key)
{
    static const QHash<QString, QString> labels{{QStringLiteral("core"), QStringLiteral("核心知识层")},
        {QStringLiteral("special"), QStringLiteral("专项知识层")},
        {QStringLiteral("support"), QStringLiteral("支撑知识层")},
        {QStringLiteral("important_chat"), QStringLiteral("项目重要聊天内容")}};
    return labels.value(key, QStringLiteral("未知层") + key);
}

QString kgSelectController::layerHelp(const QString& key)
{
    static const QHash<QString, QString> helps{
        {QStringLiteral("core"),
            QStringLiteral("核心知识层（优先级最高）：\n- 项目关键目标和要求\n- 核心政策文件摘要\n- 关键数据指标\n- "
                           "重要领导讲话精要")},
        {QStringLiteral("special"),
            QStringLiteral("专项知识层(按需调用)：\n- 产业发展数据\n- 区域竞争分析\n- 技术创新资料\n- 市场研究报告")},
        {QStringLiteral("support"),
            QStringLiteral("支撑知识层(补充性)：\n- 历史项目经验\n- 相关案例参考\n- 行业标准规范\n- 基础研究资料")},
        {QStringLiteral("important_chat"), QStringLiteral("项目聊天内容")}};
    return helps.value(key);
}

// Anything that is not a number counts as 0. From 10000 on the size is divided by 10000 and
// written with ten decimals, then trailing zeros go: 12345 becomes "1.2345000000" and then
// "1.2345". The ".0" test stops the loop for 20000 at "2.0".
QString kgSelectController::tokenSize(const Json& size)
{
    const double tokens = size.is_number() ? size.get<double>() : 0;
    if (tokens < 10000)
        return QString::number(qint64(tokens)) + QStringLiteral(" token");
    QString text = QString::number(tokens / 10000, 'f', 10);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QStringLiteral(".0")))
        text.chop(1);
    return text + QStringLiteral("万 token");
}

void kgSelectController::open(const QString& project)
{
    // The empty layers are shown until the answer arrives, so nothing of the previous project
    // stays visible. `kgDataOpen` is left alone.
    kgData = emptyLayers();
    selectAll.clear();
    for (const auto& [key, entries] : kgData.items())
        selectAll.insert(QString::fromStdString(key), false);
    projectId = project;
    update();
    getProjectMaterialMutilList();
}

QCoro::Task<void> kgSelectController::getProjectMaterialMutilList()
{
    // Each load takes a new number, and an answer whose number is no longer the latest is dropped.
    // Opening project B while A is loading therefore cannot end with A's layers.
    const quint64 serial = ++m_loadSerial;
    QPointer<kgSelectController> self(this);
    Json layers = Json::object();
    try {
        Json requestBody{{"project_id", projectId}};
        layers = co_await ProjectMaterialAPI::getProjectMaterialMutilList(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self || serial != m_loadSerial)
        co_return;
    // After a failed request this is an empty object, so even the four standard layers disappear.
    kgData = layers.is_object() ? layers : Json::object();
    selectAll.clear();
    for (auto& [key, entries] : kgData.items()) {
        selectAll.insert(QString::fromStdString(key), false);
        // Makes each layer an array, which the index and loop code elsewhere relies on, and starts
        // each object entry unselected whatever the server sent.
        if (!entries.is_array())
            entries = Json::array();
        for (auto& entry : entries)
            if (entry.is_object())
                entry["select"] = 0;
    }
    update();
}

// Derives each layer's flag from its entries. One unselected or non-object entry makes it false;
// an empty layer gives true, but the picker draws no select-all box for it.
void kgSelectController::recountSelectAll()
{
    for (const auto& [key, entries] : kgData.items()) {
        bool all = true;
        for (const auto& entry : entries)
            if (!entry.is_object() || entry.value("select", 0) == 0)
                all = false;
        selectAll.insert(QString::fromStdString(key), all);
    }
}

// Flips the stored state; `value` is only logged, so callers cannot set a state with it.
void kgSelectController::checkChange(bool value, const QString& key, int index)
{
    logger::debug(QStringLiteral("kg select %1").arg(value));
    const std::string layer = key.toStdString();
    // The key is tested first because indexing a missing key would insert a new layer into
    // `kgData`.
    if (!kgData.contains(layer) || index < 0 || index >= int(kgData[layer].size()))
        return;
    Json& entry = kgData[layer][size_t(index)];
    if (!entry.is_object())
        return;
    entry["select"] = entry.value("select", 0) == 1 ? 0 : 1;
    recountSelectAll();
    update();
}

void kgSelectController::selecAllCheckChange(const QString& key)
{
    const std::string layer = key.toStdString();
    if (!kgData.contains(layer))
        return;
    // The stored flag decides, not the box on screen. With one of three entries selected the flag
    // is false, so all three become 1; the next click sets them all to 0.
    const bool all = selectAll.value(key, false);
    for (auto& entry : kgData[layer])
        if (entry.is_object())
            entry["select"] = all ? 0 : 1;
    selectAll.insert(key, !all);
    update();
}

void kgSelectController::changeKgDataOpenStatus(const QString& key)
{
    // A key not stored yet counts as open, so its first toggle closes it.
    kgDataOpen.insert(key, !isOpen(key));
    update();
}

bool kgSelectController::getSelectData(int position)
{
    Json selected = Json::array();
    for (const auto& [key, entries] : kgData.items())
        for (const auto& entry : entries)
            if (entry.is_object() && entry.value("select", 0) == 1)
                selected.push_back(entry);
    if (selected.empty()) {
        Overlay::instance().showInfo(QStringLiteral("至少选择一个"));
        return false;
    }
    if (auto* form = Registry::instance().find<StartPointController>())
        for (const auto& entry : selected) {
            // Fields missing in the entry are handed over as null, except "content", which is left
            // out.
            Json handed{{"file", entry.value("file", Json())}, {"name", entry.value("name", Json())}};
            if (entry.contains("content"))
                handed["content"] = entry["content"];
            handed["size"] = entry.value("size", Json());
            handed["status"] = "success";
            form->bg().addFile(std::move(handed), position);
        }
    return true;
}
