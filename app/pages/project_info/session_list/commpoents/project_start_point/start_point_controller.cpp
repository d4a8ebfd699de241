/*
 * Loads and edits the start-point form and keeps the paged template list beside it. Loaded records
 * and chosen templates both enter the form through fillFrom, and startPointRecord turns the form
 * back into the same three keys. Requests run as coroutines that hold a QPointer to the controller
 * and test it after each wait, because the page may close meanwhile. List changes announce only
 * the list's box, while form changes call a plain update().
 */
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"

#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/session_list/commpoents/project_kg/material_upload.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "services/file_write_api.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/dialogs/confirm_dialog.h"

namespace {

// The template list view watches this box by the same literal, so the two strings must change
// together.
const QString kModelListBox = QStringLiteral("modelListBox");

} // namespace

// Static because it is the constructor's default argument. The polling values keep their defaults:
// 3000 ms pauses and at most 100 queries, roughly five minutes.
BgItems::Settings StartPointController::startPointSettings()
{
    return BgItems::Settings{.knowledgePicker = true, .showVeil = true};
}

// The ids are stored first because getModels and the loaders read them for their requests. A
// session id wins over a report id when both are given.
void StartPointController::open(
    const QString& project, const QString& sessionIdArgument, const QString& reportIdArgument, const QString& model)
{
    thinking.clear();
    projectId = project;
    sessionId = sessionIdArgument;
    reportId = reportIdArgument;
    currentModel = model;
    getModels();
    // The form must be emptied before loading: fillFrom can stop early, and old text would then
    // stay beside new.
    resetForm();
    if (sessionId.isEmpty() && reportId.isEmpty())
        getPageData();
    else if (sessionId.isEmpty())
        getReportInfo();
    else
        getSessionInfo();
}

QCoro::Task<void> StartPointController::getModels()
{
    models.clear();
    QPointer<StartPointController> self(this);
    Models answer;
    try {
        Json requestBody{{"project_id", projectId}};
        answer = co_await ProjectMaterialAPI::getModels(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    // The loop works on copies, so relabelling leaves the answer alone. Reasoning models go to the
    // front and set currentModel, instruction models go to the end, and models with neither flag
    // are dropped. A model with both counts as reasoning.
    for (Model model : answer.data) {
        if (model.reasoning == 1) {
            model.label = QStringLiteral("通用");
            models.prepend(model);
            currentModel = model.value;
        } else if (model.instructions == 1) {
            model.label = QStringLiteral("写作增强");
            models.append(model);
        }
    }
    update();
}

// Each field is written as soon as it is read, so a partial record still changes the form. For
// example, {"target":"a","analysis":5,"bg":[]} sets the target, leaves analysis and the items as
// they were, and returns false.
bool StartPointController::fillFrom(const Json& record)
{
    if (!record.is_object())
        return false;
    const auto text = [&](const char* key) -> std::optional<QString> {
        const auto it = record.find(key);
        if (it == record.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    bool whole = false;
    if (const auto targetText = text("target")) {
        target = *targetText;
        if (const auto analysisText = text("analysis")) {
            analysis = *analysisText;
            const auto bgList = record.find("bg");
            whole = bgList != record.end() && bgList->is_array();
            if (whole)
                m_bg->replace(*bgList);
        }
    }
    update();
    return whole;
}

// Uses the record the session list already holds, so there is no request; without a registered
// session list the form stays empty.
void StartPointController::getPageData()
{
    if (auto* sessions = Registry::instance().find<SessionListController>())
        fillFrom(sessions->projectPModel);
}

QCoro::Task<void> StartPointController::getSessionInfo()
{
    QPointer<StartPointController> self(this);
    SessionItemModel loaded;
    try {
        Json requestBody{{"project_p_id", sessionId}};
        loaded = co_await ProjectAPI::sessioInfo(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
        co_return;
    }
    if (!self)
        co_return;
    session = loaded;
    fillFrom(session.project_p_model);
}

QCoro::Task<void> StartPointController::getReportInfo()
{
    QPointer<StartPointController> self(this);
    Json tree;
    try {
        Json requestBody{{"report_id", reportId}};
        tree = co_await FileWriteAPI::getReportTree(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
        co_return;
    }
    // value() throws on JSON that is not an object, hence the check; a missing report_model
    // becomes null, which fillFrom refuses.
    if (self && tree.is_object())
        fillFrom(tree.value("report_model", Json()));
}

// Raising the generation disowns a request still in flight. That is why listLoading can be cleared
// here and a fresh getModelList started at once.
void StartPointController::clearModelList()
{
    ++m_listGeneration;
    modelParams["page"] = 1;
    modelRows = Json::array();
    selectedModel = Json{{"id", ""}};
    listLoading = false;
    listEnded = false;
    update({kModelListBox});
}

QCoro::Task<bool> StartPointController::getModelList()
{
    if (listLoading || listEnded)
        co_return true;
    const quint64 generation = m_listGeneration;
    listLoading = true;
    update({kModelListBox});
    QPointer<StartPointController> self(this);
    Json rows = Json::array();
    try {
        rows = co_await ProjectAPI::getModelList(modelParams);
    } catch (const std::exception&) { // shown by the client
    }
    // An answer from before a clear is dropped: if the request began at generation 4 and the list
    // is now at 5, its rows belong to the old list and listLoading to the newer request.
    if (!self || generation != m_listGeneration)
        co_return true;
    listLoading = false;
    if (!rows.is_array())
        rows = Json::array();
    // With a size of 10, an answer of 7 rows ends the list and one of 10 leaves it open. If no
    // further rows exist, the next page comes back empty and ends it. A failed request also counts
    // as empty.
    listEnded = int(rows.size()) < modelParams.value("size", kTemplatePageSize);
    for (auto& row : rows)
        modelRows.push_back(std::move(row));
    update({kModelListBox});
    co_return true;
}

// The guard comes before the page is raised; otherwise repeated scroll events during a load would
// skip pages, as getModelList would ignore the call but the number would have moved.
void StartPointController::nextModelPage()
{
    if (listLoading || listEnded)
        return;
    modelParams["page"] = modelParams.value("page", 1) + 1;
    getModelList();
}

void StartPointController::selectModel(const Json& row)
{
    selectedModel = row;
    update({kModelListBox});
}

// A selection without a non-empty string id counts as none, which is the state clearModelList and
// delModel leave behind.
void StartPointController::useCurModel()
{
    const Json id = selectedModel.value("id", Json());
    if (!id.is_string() || id.get<std::string>().empty()) {
        Overlay::instance().showToast(QStringLiteral("请选择模版"));
        return;
    }
    // The template's name is taken over only when target, analysis and items were all filled.
    if (!fillFrom(selectedModel))
        return;
    const auto name = selectedModel.find("m_name");
    if (name != selectedModel.end() && name->is_string())
        templateName = QString::fromStdString(name->get<std::string>());
    update();
}

// The row is removed locally after the server confirms, so the list keeps its loaded pages. The id
// is taken by value because the coroutine needs it after its waits.
QCoro::Task<void> StartPointController::delModel(QString id)
{
    QPointer<StartPointController> self(this);
    if (!co_await material_upload::confirmDelete() || !self)
        co_return;
    bool deleted = false;
    try {
        Json requestBody{{"id", id}};
        deleted = co_await ProjectAPI::deleteModel(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self || !deleted)
        co_return;
    const std::string removed = id.toStdString();
    // Deleting the selected template also drops the selection, so that it can no longer be applied
    // to the form.
    if (selectedModel.value("id", Json()) == removed)
        selectedModel = Json{{"id", ""}};
    Json kept = Json::array();
    for (auto& row : modelRows)
        if (!row.is_object() || row.value("id", Json()) != removed)
            kept.push_back(std::move(row));
    modelRows = std::move(kept);
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    update({kModelListBox});
}

// The choice is passed on by mode: without a session id, which includes report mode, it goes to
// the session list, otherwise to the project workspace.
void StartPointController::modelChange(const QString& value)
{
    currentModel = value;
    update();
    Registry& registry = Registry::instance();
    if (sessionId.isEmpty()) {
        if (auto* sessions = registry.find<SessionListController>())
            sessions->modelChange(value);
    } else if (auto* workspace = registry.find<ProjectManagerController>()) {
        workspace->modelChange(value);
    }
}

void StartPointController::modelHoverChange(bool hover)
{
    modelHover = hover;
    update();
}

// Text of only spaces counts as empty here, so it is replaced without asking. No member is used
// after the wait, which lets callers test their own pointer afterwards.
QCoro::Task<bool> StartPointController::mayReplaceForm(QString question)
{
    if (target.trimmed().isEmpty() && analysis.trimmed().isEmpty() && m_bg->size() == 0)
        co_return true;
    const QVariant answer = co_await Router::instance().dialog(
        [question] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = question,
                .onCancel = [] { Router::instance().back(); },
                .onConfirm = [] { Router::instance().back(true); }});
        },
        {.name = QStringLiteral("replaceStartPointForm"), .barrierDismissible = false});
    co_return answer.toBool();
}

QCoro::Task<void> StartPointController::resetAsked()
{
    QPointer<StartPointController> self(this);
    // self is tested after the wait, since the controller may be gone by the time the user
    // answers.
    if (co_await mayReplaceForm(QStringLiteral("重置将清空已填写的内容，确认继续？")) && self)
        resetForm();
}

// Returns false only when the user declines. With nothing chosen no question is asked, and
// useCurModel shows its toast instead.
QCoro::Task<bool> StartPointController::useCurModelAsked()
{
    QPointer<StartPointController> self(this);
    const Json id = selectedModel.value("id", Json());
    const bool chosen = id.is_string() && !id.get<std::string>().empty();
    if (chosen && !co_await mayReplaceForm(QStringLiteral("使用模板将覆盖已填写的内容，确认继续？")))
        co_return false;
    if (self)
        useCurModel();
    co_return true;
}

void StartPointController::resetForm()
{
    target.clear();
    analysis.clear();
    m_bg->replace(Json::array());
    templateName.clear();
    update();
}

// These are the keys fillFrom reads, so a record made here can be loaded again.
Json StartPointController::startPointRecord() const
{
    return Json{{"target", target.toStdString()}, {"bg", m_bg->list()}, {"analysis", analysis.toStdString()}};
}
