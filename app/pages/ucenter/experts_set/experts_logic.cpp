/*
 * Keeps the list of experts and the working copy behind the edit dialog, and runs the server calls
 * for both. Pages of records are appended to m_experts as shared pointers to constant JSON, so an
 * edit replaces an entry instead of changing it. startEdit copies a record into editCopy and
 * questions, the change methods alter these, and updateExpert sends them and puts the result in
 * the list. Each server call checks after its wait that the logic still exists before touching a
 * member.
 */
#include "pages/ucenter/experts_set/experts_logic.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "global.h"
#include "pages/ucenter/dismiss_loading.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

namespace {

std::string expertText(const Json& record, const char* key)
{
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Accepts only the integer 0: a missing code, or the string "0", counts as a refusal.
bool answeredOk(const Json& envelope)
{
    const auto code = envelope.find("code");
    return code != envelope.end() && code->is_number_integer() && *code == 0;
}

} // namespace

ExpertsLogic::ExpertsLogic(const ExpertVariant& variant)
    : ExpertSocketLogic(variant.idKey)
    , m_variant(variant)
{
    if (m_variant.grantFromSettings)
        m_grant = Global::getStorageStrModel(kMyExpertsGrantKey).value_or(QString());
}

void ExpertsLogic::onInit()
{
    sktOnAny();
    // Skipped when the grant comes from the settings, so that the route argument does not
    // overwrite what the constructor read.
    if (!m_variant.grantFromSettings)
        m_grant = Router::instance().arguments().value(QStringLiteral("power_uuid")).toString();
    getExpertsInfo();
}

QCoro::Task<void> ExpertsLogic::getExpertsInfo()
{
    QPointer self(this);
    // Remembers which list this request belongs to. If page 2 is requested in generation 0 and
    // addExpert then starts generation 1, the late answer is dropped below instead of being mixed
    // into the new list.
    const int generation = m_generation;
    Json query = Json::object();
    query["name"] = "";
    query["page"] = m_page;
    query["pageSize"] = kPageSize;
    Json answer;
    try {
        answer = co_await m_variant.list(std::move(query));
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getExpertsInfo: ") + log_mask::text(error.what()));
        co_return;
    }
    // The check of self must stay first, because m_generation may not be read once the logic is
    // gone.
    if (!self || generation != m_generation || !answeredOk(answer))
        co_return;
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object() || !data->contains("list") || !data->at("list").is_array())
        co_return;
    for (const Json& record : data->at("list")) {
        if (record.is_object())
            m_experts.push_back(std::make_shared<const Json>(record));
    }
    update();
}

// The answer is appended to the records already shown, so the list grows page by page.
void ExpertsLogic::loadMore()
{
    ++m_page;
    getExpertsInfo();
    logger::debug(QStringLiteral("已滚动到底部"));
}

QCoro::Task<void> ExpertsLogic::addExpert()
{
    if (!canWrite())
        co_return;
    QPointer self(this);
    Json body = Json::object();
    body["name"] = "专家名称";
    body["recommend"] = Json::array({"专家提问"});
    body["prompt"] = "";
    body["ext"] = "";
    body["desc"] = "开场白";
    body["power_uuid"] = m_grant.toStdString();
    Overlay::instance().showLoading(QStringLiteral("添加中..."));
    Json answer;
    try {
        answer = co_await m_variant.add(std::move(body));
    } catch (const std::exception&) {
        co_return; // shown by the client
    }
    dismissLoading();
    if (!self || !answeredOk(answer))
        co_return;
    Overlay::instance().showSuccess(QStringLiteral("添加成功"));
    // The list starts again from page 1. The generation has to be raised before getExpertsInfo,
    // which captures it; otherwise the new request's own answer would be thrown away.
    m_page = 1;
    m_experts.clear();
    ++m_generation;
    update();
    getExpertsInfo();
}

QCoro::Task<bool> ExpertsLogic::updateExpert(Record record)
{
    if (!canWrite())
        co_return false;
    QPointer self(this);
    // Typed questions go only into questions, so the copy's list is rebuilt from them before
    // sending.
    if (m_variant.editsDetails) {
        Json texts = Json::array();
        for (const QString& question : questions)
            texts.push_back(question.toStdString());
        editCopy["recommend"] = std::move(texts);
    }
    // A snapshot, because editCopy may change during the wait, for instance when another expert is
    // opened. The list then receives the same values that were sent.
    const Json edited = editCopy;
    Json body = Json::object();
    body["expert_id"] = edited.value("id", Json());
    // Missing or non-text values are sent as empty strings, so all four keys are always present.
    for (const char* key : {"name", "prompt", "ext", "desc"})
        body[key] = expertText(edited, key);
    if (m_variant.editsDetails)
        body["recommend"] = edited.value("recommend", Json::array());
    body["power_uuid"] = m_grant.toStdString();
    Overlay::instance().showLoading(QStringLiteral("修改中..."));
    Json answer;
    try {
        answer = co_await m_variant.update(std::move(body));
    } catch (const std::exception&) {
        co_return false;
    }
    dismissLoading();
    if (!self || !answeredOk(answer))
        co_return false;
    Overlay::instance().showSuccess(QStringLiteral("修改成功"));
    // Compares pointers, not contents. If the list was reloaded during the wait, its entries are
    // new objects and none is replaced.
    const auto at = std::find(m_experts.begin(), m_experts.end(), record);
    if (at != m_experts.end())
        *at = std::make_shared<const Json>(edited);
    update();
    co_return true;
}

QCoro::Task<bool> ExpertsLogic::delExpert(Record record)
{
    if (!canWrite())
        co_return false;
    QPointer self(this);
    Json body = Json::object();
    body["expert_ids"] = Json::array({record->value("id", Json())});
    body["power_uuid"] = m_grant.toStdString();
    Overlay::instance().showLoading(QStringLiteral("删除中..."));
    bool deleted = false;
    try {
        deleted = co_await m_variant.remove(std::move(body));
    } catch (const std::exception&) {
        co_return false;
    }
    dismissLoading();
    if (!self || !deleted)
        co_return false;
    Overlay::instance().showSuccess(QStringLiteral("删除成功"));
    // Removes the entry by pointer identity, without requesting the list again.
    std::erase(m_experts, record);
    update();
    co_return true;
}

void ExpertsLogic::setEditCopy(const Json& record)
{
    editCopy = record;
    const auto id = record.find("id");
    // The id is kept as text whichever type it has: "a1" stays a1 and the number 7 becomes 7. A
    // missing id or another type gives an empty string.
    editedExpertId = id != record.end() && id->is_string() ? QString::fromStdString(id->get<std::string>())
        : id != record.end() && id->is_number()            ? QString::fromStdString(id->dump())
                                                           : QString();
}

void ExpertsLogic::startEdit(const Record& record)
{
    setEditCopy(*record);
    questions.clear();
    if (!m_variant.editsDetails)
        return;
    const auto recommend = editCopy.find("recommend");
    if (recommend == editCopy.end() || !recommend->is_array()) {
        editCopy["recommend"] = Json::array();
        return;
    }
    // An entry that is not text becomes an empty question rather than being skipped, so an index
    // means the same question in both lists.
    for (const Json& text : *recommend)
        questions << (text.is_string() ? QString::fromStdString(text.get<std::string>()) : QString());
}

void ExpertsLogic::startKnowledge(const Record& record)
{
    setEditCopy(*record);
}

void ExpertsLogic::addExpertRecommend()
{
    // The number is the count plus one: with two questions present the new one is 推荐问题3.
    const QString text = QStringLiteral("推荐问题%1").arg(questions.size() + 1);
    if (!editCopy.contains("recommend") || !editCopy["recommend"].is_array())
        editCopy["recommend"] = Json::array();
    editCopy["recommend"].push_back(text.toStdString());
    questions << text;
    update({kEditDialog});
}

void ExpertsLogic::delExpertRecommend(int index)
{
    if (index < 0 || index >= questions.size())
        return;
    questions.removeAt(index);
    // Removes the same index from the copy, to keep it in step with questions; the size check
    // covers a copy with fewer entries.
    Json& recommend = editCopy["recommend"];
    if (recommend.is_array() && size_t(index) < recommend.size())
        recommend.erase(recommend.begin() + index);
    update({kEditDialog});
}

void ExpertsLogic::changeExpertName(const QString& text)
{
    editCopy["name"] = text.toStdString();
}

void ExpertsLogic::changeDescValue(const QString& text)
{
    editCopy["desc"] = text.toStdString();
}

void ExpertsLogic::changeExpertValue(const QString& text)
{
    editCopy["prompt"] = text.toStdString();
}

// The row's field holds the text; saving reads them in row order.
void ExpertsLogic::changeExpertRecommend(const QString& text, int index)
{
    logger::debug(QStringLiteral("changeExpertRecommend: index:%1").arg(index));
    if (index >= 0 && index < questions.size())
        questions[index] = text;
}
