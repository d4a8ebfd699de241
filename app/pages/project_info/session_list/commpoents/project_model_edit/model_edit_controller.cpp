/*
 * Holds an editable copy of one template, fills or empties it, and sends it to the server as a
 * whole. initData() and resetForm() write the fields and the background items and then call
 * update(), which tells the watchers; a change in the items leads to update() as well. The save
 * posts the data only after the form check has passed.
 */
#include "pages/project_info/session_list/commpoents/project_model_edit/model_edit_controller.h"

#include "framework/overlay.h"
#include "pages/project_info/session_list/commpoents/project_start_point/form_check.h"
#include "services/project_api.h"

#include <QPointer>

namespace {

QString modelEditText(const Json& row, const char* key)
{
    const auto it = row.is_object() ? row.find(key) : row.end();
    return it != row.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

BgItems::Settings ModelEditController::editSettings()
{
    return BgItems::Settings{};
}

ModelEditController::ModelEditController(BgItems::Settings settings, QObject* parent)
    : Controller(parent)
    , m_bg(new BgItems(settings, this))
{
    connect(m_bg, &BgItems::changed, this, [this] { update(); });
}

void ModelEditController::initData(const Json& row)
{
    target = modelEditText(row, "target");
    analysis = modelEditText(row, "analysis");
    // replace() already sets off update() through the constructor's connection, while id and mName
    // still hold their previous values; the closing update() announces the finished state.
    m_bg->replace(row.is_object() ? row.value("bg", Json::array()) : Json::array());
    id = modelEditText(row, "id");
    mName = modelEditText(row, "m_name");
    update();
}

void ModelEditController::resetForm()
{
    target.clear();
    analysis.clear();
    m_bg->replace(Json::array());
    mName.clear();
    update();
}

QCoro::Task<bool> ModelEditController::saveToModel()
{
    return addAndAnalysis();
}

QCoro::Task<bool> ModelEditController::addAndAnalysis()
{
    if (!form_check::complete(&mName, target, analysis, *m_bg))
        co_return false;
    Overlay& overlay = Overlay::instance();
    overlay.showLoading(QStringLiteral("处理中..."));
    const Json body{{"id", id.toStdString()}, {"target", target.toStdString()}, {"bg", m_bg->list()},
        {"analysis", analysis.toStdString()}, {"project_p_id", sessionId.toStdString()}, {"is_model", 1},
        {"m_name", mName.toStdString()}};
    // The controller may be destroyed during the request, so after the wait only locals and the
    // overlay are used, no members.
    QPointer<ModelEditController> self(this);
    bool saved = false;
    try {
        saved = co_await ProjectAPI::updateModel(body);
    } catch (const std::exception&) { // shown by the client
    }
    // An error that has taken the place of the loading sign meanwhile is of another kind and stays
    // visible.
    if (overlay.kind() == Overlay::Kind::Loading)
        overlay.dismiss();
    if (saved)
        overlay.showToast(QStringLiteral("保存成功"));
    co_return self&& saved;
}
