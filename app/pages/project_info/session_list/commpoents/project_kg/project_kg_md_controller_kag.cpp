// ProjectKgMdController: the KAG bases of the material panel's KAG section.
#include "framework/overlay.h"
#include "pages/login/login_logic.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_password_dialog.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"
#include "services/project_api.h"
#include "utils/list_merge.h"

#include <QPointer>

namespace {

// Closes the overlay only while it still shows loading, so a message that replaced it during the
// request stays on screen.
void dismissKagBusy()
{
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
}

// Only a numeric code of 0 is a success. The null answer left by an exception fails the first
// test, and a missing code reads as null, which is not equal to 0.
bool kagAccepted(const Json& answer)
{
    return answer.is_object() && answer.value("code", Json()) == 0;
}

QString kgBaseId(const Json& record)
{
    return kag_grants::textOf(record.is_object() ? record.value("id", Json()) : Json());
}

} // namespace

void ProjectKgMdController::resetKgList()
{
    // Makes a request still on its way stale. With `kgLoading` cleared below, page 1 can be asked
    // at once instead of waiting for the old answer.
    ++m_kgSerial;
    kgPage = 1;
    kgList.clear();
    kgLoading = false;
    kgListEnded = false;
    update({QStringLiteral("kagList")});
    getKgList();
}

QCoro::Task<void> ProjectKgMdController::getKgList()
{
    if (kgLoading)
        co_return;
    kgLoading = true;
    // Serial and page are kept locally because a reset can change both members during the wait.
    const quint64 serial = m_kgSerial;
    const int page = kgPage;
    QPointer<ProjectKgMdController> self(this);
    Json answer;
    try {
        Json query{{"page", page}, {"size", kKgPageSize}, {"sort", ""}, {"sortBy", ""}};
        answer = co_await ProjectAPI::getKAGKgList(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    // A stale answer leaves before touching `kgLoading`, which may by now belong to the request
    // started by the reset.
    if (!self || serial != m_kgSerial)
        co_return;
    kgLoading = false;
    const auto data = kagAccepted(answer) ? answer.value("data", Json()) : Json();
    const auto results = data.is_object() ? data.value("results", Json()) : Json();
    if (!results.is_array()) {
        // A refusal: the same page is asked again at the next end of the list.
        if (page > 1)
            kgPage = page - 1;
        update({QStringLiteral("kagList")});
        co_return;
    }
    QList<Json> rows;
    for (const auto& record : results)
        if (record.is_object())
            rows.append(record);
    list_merge::appendPage(kgList, rows, kgBaseId);
    // Counts what the server sent, not the rows kept: six results with one non-object add five
    // rows, yet the page is full and the list goes on.
    kgListEnded = int(results.size()) < kKgPageSize;
    update({QStringLiteral("kagList")});
}

void ProjectKgMdController::loadNextKgPage()
{
    if (kgLoading || kgListEnded)
        return;
    // Advanced before the request. If page 3 is refused, getKgList sets the number back to 2, and
    // the next call makes it 3 again.
    ++kgPage;
    getKgList();
}

QCoro::Task<bool> ProjectKgMdController::createKAGkg()
{
    const QString name = kgChineseName.trimmed();
    const QString nameSpace = kgEnglishName.trimmed();
    if (name.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("中文名称不能为空"));
        co_return false;
    }
    if (nameSpace.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("英文名称不能为空"));
        co_return false;
    }
    QPointer<ProjectKgMdController> self(this);
    // The gate comes before the password entry is taken, so a refused gate leaves the dialog's
    // entries as they were.
    if (!co_await kag_password::managementGate() || !self)
        co_return false;
    // The copy feeds both password fields of the request. The entry is emptied before the answer
    // is known, so a refused creation needs the password typed again.
    const QString password = kgPassword;
    kgPassword.clear();
    Overlay::instance().showLoading(QStringLiteral("添加中..."));
    Json answer;
    try {
        Json body{{"kg_uuid", kag_grants::managementGrant()}, {"name", name}, {"description", kgDescription.trimmed()},
            {"namespace", nameSpace}, {"password", password}, {"encrypt_password", LoginLogic::generateMd5(password)}};
        answer = co_await ProjectAPI::addKAGkg(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    dismissKagBusy();
    if (!kagAccepted(answer)) {
        // Any failure drops the grant, so the next attempt has to pass the management gate again.
        kag_grants::forgetManagementGrant();
        co_return false;
    }
    Overlay::instance().showToast(QStringLiteral("添加成功"));
    if (!self)
        co_return true;
    const auto created = answer.value("data", Json());
    list_merge::appendPage(kgList, {created.is_object() ? created : Json::object()}, kgBaseId);
    update({QStringLiteral("kagList")});
    co_return true;
}

QCoro::Task<bool> ProjectKgMdController::delKAGkg(Json record)
{
    QPointer<ProjectKgMdController> self(this);
    const Json id = record.is_object() ? record.value("id", Json()) : nullptr;
    Overlay::instance().showLoading(QStringLiteral("删除中..."));
    Json answer;
    try {
        Json body{{"projectId", id}, {"kg_uuid", kag_grants::managementGrant()}};
        answer = co_await ProjectAPI::delKAGkg(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    dismissKagBusy();
    if (!kagAccepted(answer)) {
        kag_grants::forgetManagementGrant();
        co_return false;
    }
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    // The base is already deleted on the server, so the result is true even when no controller is
    // left to update its list.
    if (!self)
        co_return true;
    // Ids are compared as JSON values, so a number 7 and a string "7" do not match.
    kgList.removeIf([&id](const Json& kept) { return kept.is_object() && kept.value("id", Json()) == id; });
    update({QStringLiteral("kagList")});
    co_return true;
}
