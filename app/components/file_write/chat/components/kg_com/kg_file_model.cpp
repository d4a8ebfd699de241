/*
 * Turns loosely shaped JSON about knowledge files into layer positions, flags and display texts,
 * and gathers the records by layer. The order of the one constant table fixes the layer index:
 * lookups by key or level answer with a position in it, and a `Layers` array is indexed the same
 * way. Readers of a single field treat a record that is not an object like one without that field.
 * mergeLists() lets only objects into the lists, which activateOnly() relies on when it writes
 * into each record.
 */
#include "components/file_write/chat/components/kg_com/kg_file_model.h"

#include <algorithm>
#include <cmath>

namespace kg_file {

const std::array<Layer, kLayerCount>& layers()
{
    // Built on the first call and shared by later ones, so references into it stay valid. Moving
    // an entry changes the index that stands for its layer everywhere.
    static const std::array<Layer, kLayerCount> all{{
        {"core", 1, QStringLiteral("核心知识层"),
            QStringLiteral("核心知识层（优先级最高）：\n- 项目关键目标和要求\n- 核心政策文件摘要\n- "
                           "关键数据指标\n- 重要领导讲话精要"),
            QStringLiteral("assets/images/ai_help/core.png")},
        {"special", 2, QStringLiteral("专项知识层"),
            QStringLiteral("专项知识层(按需调用)：\n- 产业发展数据\n- 区域竞争分析\n- 技术创新资料\n- 市场研究报告"),
            QStringLiteral("assets/images/ai_help/special.png")},
        {"support", 3, QStringLiteral("支撑知识层"),
            QStringLiteral("支撑知识层(补充性)：\n- 历史项目经验\n- 相关案例参考\n- 行业标准规范\n- 基础研究资料"),
            QStringLiteral("assets/images/ai_help/support.png")},
        {"important_chat", 0, QStringLiteral("项目重要聊天内容"), QStringLiteral("与项目成员的聊天内容(需导入)"),
            QStringLiteral("assets/images/ai_help/chat.png")},
    }};
    return all;
}

int layerOfKey(const QString& key)
{
    for (int i = 0; i < kLayerCount; ++i)
        if (key == QLatin1String(layers()[size_t(i)].key))
            return i;
    return -1;
}

int layerOfLevel(const Record& level)
{
    // Level and index differ: level 1 is index 0, while level 0 is index 3. The type test comes
    // first, so 1.5 or "1" gives -1 instead of being converted or throwing.
    if (!level.is_number_integer())
        return -1;
    const auto value = level.get<long long>();
    for (int i = 0; i < kLayerCount; ++i)
        if (layers()[size_t(i)].level == value)
            return i;
    return -1;
}

QString status(const Record& record)
{
    const auto it = record.is_object() ? record.find("status") : record.end();
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool isReady(const Record& record)
{
    // With no status the record counts as ready, and so does a value that is not an object; a
    // status of any type but text or null does not.
    const auto it = record.is_object() ? record.find("status") : record.end();
    return it == record.end() || it->is_null() || (it->is_string() && it->get<std::string>() == "success");
}

QString idText(const Record& id)
{
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    if (id.is_number_integer())
        return QString::number(id.get<long long>());
    // Seventeen significant digits are enough to read the same double back; 'g' drops trailing
    // zeros, so 2.0 is written "2".
    if (id.is_number())
        return QString::number(id.get<double>(), 'g', 17);
    return {};
}

QString text(const Record& record, const char* key)
{
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it == record.end() ? QString() : idText(*it);
}

bool isActive(const Record& record)
{
    const auto it = record.is_object() ? record.find("active") : record.end();
    return it != record.end() && it->is_number_integer() && it->get<long long>() == 1;
}

QString sizeText(const Record& size)
{
    double tokens = 0;
    if (size.is_number()) {
        tokens = size.get<double>();
    } else if (size.is_string() && !size.get<std::string>().empty()) {
        bool ok = false;
        // A text that is no number is shown as it came, so "12KB" becomes "12KB token".
        tokens = QString::fromStdString(size.get<std::string>()).toDouble(&ok);
        if (!ok)
            return QString::fromStdString(size.get<std::string>()) + QStringLiteral(" token");
    } else {
        return {};
    }
    if (tokens < 10000)
        return QString::number(tokens, 'g', 17) + QStringLiteral(" token");
    // The shortest form that keeps the value, with at least one decimal.
    QString units = QString::number(tokens / 10000.0, 'g', 15);
    // 20000 gives "2" and needs the ".0", while 15250 gives "1.525" and stays. The test for 'e'
    // keeps ".0" from being appended to an exponent such as "1e+16".
    if (!units.contains(QLatin1Char('.')) && !units.contains(QLatin1Char('e')))
        units += QStringLiteral(".0");
    return units + QStringLiteral("万 token");
}

void mergeLists(Layers& layers, Record answer)
{
    if (!answer.is_object())
        return;
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        const int layer = layerOfKey(QString::fromStdString(it.key()));
        if (layer < 0 || !it.value().is_array())
            continue;
        auto& records = layers[size_t(layer)];
        records.reserve(records.size() + it.value().size());
        for (Record& record : it.value())
            if (record.is_object())
                records.push_back(std::move(record));
    }
}

std::optional<std::pair<int, size_t>> findThread(const Layers& layers, const Record& thread)
{
    std::optional<std::pair<int, size_t>> found;
    // A null thread would otherwise match a record whose `thread_id` is null.
    if (thread.is_null())
        return found;
    for (size_t layer = 0; layer < layers.size(); ++layer) {
        const auto& records = layers[layer];
        for (size_t i = 0; i < records.size(); ++i) {
            const auto at = records[i].find("thread_id");
            if (at != records[i].end() && *at == thread) {
                found = std::pair{int(layer), i};
                // Leaves only the inner loop, so a later layer still overrides the find: a thread
                // in layers 0 and 2 is reported in layer 2.
                break;
            }
        }
    }
    return found;
}

void activateOnly(Layers& layers, const Record& ids)
{
    std::vector<Record> chosen(ids.begin(), ids.end());
    // binary_search() needs the same JSON ordering. Duplicate ids do no harm, and the text "7"
    // does not match the number 7.
    std::sort(chosen.begin(), chosen.end());
    for (auto& records : layers)
        for (Record& record : records) {
            const auto id = record.find("id");
            const bool on = id != record.end() && std::binary_search(chosen.begin(), chosen.end(), *id);
            record["active"] = on ? 1 : 0;
        }
}

Record recordOfEntry(const Record& entry)
{
    if (!entry.is_object())
        return nullptr;
    const auto data = entry.find("data");
    if (data == entry.end() || !data->is_object())
        return nullptr;
    Record record = *data;
    const auto status = entry.find("status");
    // Replaces any status inside `data`. An entry without one stores null, which isReady() takes
    // as ready.
    record["status"] = status != entry.end() ? *status : Record();
    return record;
}

} // namespace kg_file
