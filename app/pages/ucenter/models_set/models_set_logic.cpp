/*
 * Loads the model setting, keeps it as a list of shared immutable entries plus one JSON object for
 * each role, and sends changes back to the server. The add, save, delete and role methods only
 * describe a change as a build function; commit() queues it, runs it against the current state,
 * sends the result and takes it over if it is accepted. Entries are recognised by pointer, not by
 * content, so takeSent() preserves the pointers of unchanged ones. The editing methods touch
 * editCopy alone, which reaches the list through updateFileName().
 */
#include "pages/ucenter/models_set/models_set_logic.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/ucenter/dismiss_loading.h"
#include "services/project_material_api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QCoroSignal>
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

// The position here is the role index used by m_roles, m_hover and roleChange(), and key is the
// field name in the setting for both reading and writing. Reordering is harmless to stored data,
// but a changed key loses the stored role.
const std::array<ModelsSetLogic::Role, ModelsSetLogic::kRoleCount> ModelsSetLogic::kRoles = {{
    {"frame_model", "处理框架：", "选择处理框架时使用的模型"},
    {"auto_filter_model", "自动筛选：", "知识库自动筛选时使用的模型"},
    {"auto_write_model", "自动撰写：", "自动撰写报告内容时使用的模型"},
    {"expert_model", "专家模型：", "专家回答问题时使用的模型"},
    {"external_resource_model", "外部资料：", "整理外部资料时使用的模型"},
    {"outline_expert_model", "大纲专家模型：", "大纲专家生成大纲时使用的模型"},
    {"modify_report_model", "修改建议模型：", "生成修改建议时使用的模型"},
    {"xlsx_model", "表格模型：", "处理表格时使用的模型"},
}};

void ModelsSetLogic::onInit()
{
    powerUuid = Router::instance().arguments().value(QStringLiteral("power_uuid")).toString();
    getModelsInfo();
}

std::array<Json, ModelsSetLogic::kRoleCount> ModelsSetLogic::emptyRoles()
{
    std::array<Json, kRoleCount> roles;
    // A default Json is null; filling with {} makes an unset role go to the server as an empty
    // object.
    roles.fill(Json::object());
    return roles;
}

Json ModelsSetLogic::newModel()
{
    return Json{{"label", "模型名称"}, {"value", "模型"}, {"visible", 1}, {"maxToken", 0}, {"temperature", 0.6},
        {"reasoning", 0}, {"instructions", 0}};
}

bool ModelsSetLogic::isSet(const Json& entry, const char* key)
{
    const auto found = entry.find(key);
    // Only a number equal to 1 counts: true, "1" and a missing key all read as not set.
    return found != entry.end() && found->is_number() && *found == 1;
}

std::optional<QString> ModelsSetLogic::roleLabel(int index) const
{
    const auto value = role(index).find("value");
    if (value == role(index).end() || !value->is_string() || value->get<std::string>().empty())
        return std::nullopt;
    // The label comes from the list rather than from the role's own copy, so a renamed model shows
    // its new name. With two entries of the same value the earlier one wins.
    for (const Entry& entry : m_list) {
        if (entry->value("value", Json()) == *value)
            return QString::fromStdString(entry->value("label", std::string()));
    }
    return std::nullopt;
}

QCoro::Task<void> ModelsSetLogic::getModelsInfo()
{
    QPointer self(this);
    std::optional<Json> config;
    Json body = Json::object();
    body["key"] = "ai_model";
    try {
        config = co_await ProjectMaterialAPI::getModelsInfo(std::move(body));
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getModelsInfo: ") + log_mask::text(error.what()));
    }
    // The logic may have been destroyed during the wait, so no member may be touched before this
    // check.
    if (!self)
        co_return;
    const Json* list = config && config->contains("list") ? &config->at("list") : nullptr;
    // An exception leaves config empty and ends here too. A reply without "list" is not a failure:
    // it counts as loaded and leaves the list and roles as they are, so a first model can be
    // added.
    if (!config || (list && !list->is_array())) {
        m_loadState = LoadState::Failed;
        update();
        co_return;
    }
    m_loadState = LoadState::Loaded;
    if (list) {
        m_list.clear();
        for (const Json& entry : *list)
            m_list.push_back(std::make_shared<const Json>(entry));
        for (int index = 0; index < kRoleCount; ++index) {
            const Json found = config->value(kRoles[size_t(index)].key, Json::object());
            // A stored role of another type, such as null or text, is replaced by {}.
            m_roles[size_t(index)] = found.is_object() ? found : Json::object();
        }
    }
    update();
}

// Sends the setting without touching the members. Exceptions pass through to the caller; commit()
// treats them as a refusal.
QCoro::Task<bool> ModelsSetLogic::modelInfoUpdate(std::vector<Json> list, std::array<Json, kRoleCount> roles)
{
    Json config = Json::object();
    config["list"] = Json(std::move(list));
    for (int index = 0; index < kRoleCount; ++index)
        config[kRoles[size_t(index)].key] = std::move(roles[size_t(index)]);
    Json body = Json::object();
    body["key"] = "ai_model";
    body["config"] = std::move(config);
    body["power_uuid"] = powerUuid.toStdString();
    co_return co_await ProjectMaterialAPI::modelInfoUpdate(std::move(body));
}

// Copies the JSON values, not the pointers, so a change being built cannot alter the entries that
// cards and dialogs hold.
std::vector<Json> ModelsSetLogic::listCopy() const
{
    std::vector<Json> copy;
    copy.reserve(m_list.size());
    for (const Entry& entry : m_list)
        copy.push_back(*entry);
    return copy;
}

void ModelsSetLogic::takeSent(const std::vector<Json>& list, const std::array<Json, kRoleCount>& roles)
{
    // Entries the write left as they were keep their identity.
    std::vector<Entry> taken;
    taken.reserve(list.size());
    for (size_t index = 0; index < list.size(); ++index) {
        // Keeping pointers lets an open dialog still find its entry: deleting B from [A, B, C]
        // sends [A, C], and both keep theirs. The none_of check gives equal entries distinct
        // pointers: with two identical new models p and q, sending three yields p, q and a fresh
        // one.
        const auto same = std::find_if(m_list.begin(), m_list.end(), [&](const Entry& entry) {
            return *entry == list[index]
                && std::none_of(taken.begin(), taken.end(), [&](const Entry& used) { return used == entry; });
        });
        taken.push_back(same != m_list.end() ? *same : std::make_shared<const Json>(list[index]));
    }
    m_list = std::move(taken);
    m_roles = roles;
}

QCoro::Task<bool> ModelsSetLogic::commit(Change change)
{
    QPointer self(this);
    if (!canChange()) {
        Overlay::instance().showError(QStringLiteral("模型配置未加载成功，暂不能修改"));
        co_return false;
    }
    // A loop, not a single test: one writeFinished can wake several waiting changes, and the first
    // to go on sets m_writing again.
    while (m_writing) {
        co_await qCoro(this, &ModelsSetLogic::writeFinished);
        if (!self)
            co_return false;
    }
    // Built only after the wait, so it includes what the previous write changed. An empty result
    // ends the change before any loading display or request.
    auto sent = change.build();
    if (!sent)
        co_return false;
    m_writing = true;
    Overlay::instance().showLoading(change.status);
    bool accepted = false;
    try {
        accepted = co_await modelInfoUpdate(sent->first, sent->second);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("modelInfoUpdate: ") + log_mask::text(error.what()));
    }
    if (!self)
        co_return false;
    dismissLoading();
    // Cleared before writeFinished is emitted, or a woken change would see a write still running
    // and wait again. The accepted state is also taken before the signal, so the next build starts
    // from it.
    m_writing = false;
    if (accepted) {
        Overlay::instance().showSuccess(change.success);
        takeSent(sent->first, sent->second);
        update();
    }
    emit writeFinished();
    co_return accepted;
}

QCoro::Task<bool> ModelsSetLogic::addModel()
{
    // Two quick adds on a list of three send four entries and then five, because the second build
    // runs after the first was taken.
    return commit({QStringLiteral("添加中..."), QStringLiteral("添加成功"), [this] {
                       std::vector<Json> list = listCopy();
                       list.push_back(newModel());
                       return std::optional(std::pair(list, m_roles));
                   }});
}

QCoro::Task<bool> ModelsSetLogic::updateFileName(Entry source)
{
    // Copied at the call, so edits made while this change waits its turn do not slip into it.
    const Json edited = editCopy;
    return commit({QStringLiteral("修改中..."), QStringLiteral("修改成功"),
        [this, source, edited]() -> std::optional<std::pair<std::vector<Json>, std::array<Json, kRoleCount>>> {
            // Searches by pointer; if an earlier write removed or replaced the entry, the change
            // is dropped.
            const auto at = std::find(m_list.begin(), m_list.end(), source);
            if (at == m_list.end())
                return std::nullopt;
            std::vector<Json> list = listCopy();
            // At most one model carries each of these flags after such a save: if A has reasoning
            // 1 and B is saved with reasoning 1, A is sent with 0 and B with 1.
            for (const char* flag : {"reasoning", "instructions"}) {
                if (!isSet(edited, flag))
                    continue;
                for (Json& entry : list) {
                    if (entry.is_object())
                        entry[flag] = 0;
                }
            }
            // Must follow the loop, which also clears the flag in the entry being replaced.
            list[size_t(at - m_list.begin())] = edited;
            return std::pair(list, m_roles);
        }});
}

QCoro::Task<bool> ModelsSetLogic::delModel(Entry entry)
{
    return commit({QStringLiteral("删除中..."), QStringLiteral("删除成功"),
        [this, entry]() -> std::optional<std::pair<std::vector<Json>, std::array<Json, kRoleCount>>> {
            const auto at = std::find(m_list.begin(), m_list.end(), entry);
            if (at == m_list.end())
                return std::nullopt;
            std::vector<Json> list = listCopy();
            // listCopy() keeps the order, so the offset found in m_list fits the copy.
            list.erase(list.begin() + (at - m_list.begin()));
            return std::pair(list, m_roles);
        }});
}

QCoro::Task<bool> ModelsSetLogic::roleChange(int index, QString value)
{
    return commit({QStringLiteral("切换中..."), QStringLiteral("切换成功"),
        [this, index, value]() -> std::optional<std::pair<std::vector<Json>, std::array<Json, kRoleCount>>> {
            const std::string wanted = value.toStdString();
            const auto chosen = std::find_if(m_list.begin(), m_list.end(),
                [&](const Entry& entry) { return entry->value("value", Json()) == wanted; });
            if (chosen == m_list.end())
                return std::nullopt;
            std::array<Json, kRoleCount> roles = m_roles;
            // Stores the whole entry as the role's model, not just its value. index is not checked
            // and must be from 0 to kRoleCount - 1.
            roles[size_t(index)] = **chosen;
            return std::pair(listCopy(), roles);
        }});
}

void ModelsSetLogic::roleHoverChange(int index, bool hovered)
{
    m_hover[size_t(index)] = hovered;
    update({kRoleHoverId});
}

void ModelsSetLogic::startEdit(const Entry& entry)
{
    editCopy = *entry;
}

void ModelsSetLogic::changeModelName(const QString& text)
{
    editCopy["label"] = text.toStdString();
}

void ModelsSetLogic::changeModelValue(const QString& text)
{
    editCopy["value"] = text.toStdString();
}

void ModelsSetLogic::changeModelMaxTokens(const QString& text)
{
    static const QRegularExpression wholeNumber(QStringLiteral(R"(^[+-]?\d+$)"));
    // Text that is not a whole number leaves the last valid one in place: erasing "4096" with
    // backspace passes 409, 40 and 4, and the empty field keeps 4. Digits too large for 64 bits
    // are ignored below in the same way.
    if (!wholeNumber.match(text).hasMatch())
        return;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok)
        editCopy["maxToken"] = number;
}

void ModelsSetLogic::changeModelVisible(bool on)
{
    // A hidden model may not hold either flag, so hiding clears both; showing it again does not
    // restore them.
    if (!on) {
        editCopy["reasoning"] = 0;
        editCopy["instructions"] = 0;
    }
    editCopy["visible"] = on ? 1 : 0;
    update({QStringLiteral("edit_model_dialog")});
}

void ModelsSetLogic::setFlag(const char* key, bool on, const QString& refusal)
{
    const auto visible = editCopy.find("visible");
    // Only switching on can be refused, and only when visible is the number 0; a missing value
    // counts as visible.
    if (on && visible != editCopy.end() && visible->is_number() && *visible == 0) {
        Overlay::instance().showError(refusal);
        // The copy is unchanged, but the switch already moved; this update makes the dialog set it
        // back.
        update({QStringLiteral("edit_model_dialog")});
        return;
    }
    editCopy[key] = on ? 1 : 0;
    update({QStringLiteral("edit_model_dialog")});
}

void ModelsSetLogic::changeModelReasoning(bool on)
{
    setFlag("reasoning", on, QStringLiteral("模型不可见时，无法设为推理模型"));
}

void ModelsSetLogic::changeModelInstructions(bool on)
{
    setFlag("instructions", on, QStringLiteral("模型不可见时，无法设为指令模型"));
}

void ModelsSetLogic::changeModelTemperature(int tenths)
{
    // Position 7 gives round(70) / 100 = 0.7.
    editCopy["temperature"] = std::round(tenths * 10.0) / 100.0;
    update({QStringLiteral("edit_model_dialog")});
}
