/*
 * Holds the create form's values and sends them. init loads the members, which onUserChanged needs
 * to turn chosen ids into the form's member entries; the setters store the other fields and clear
 * their missing marks. submitForm validates, builds the request, waits for the reply and, on
 * success, leaves the page and reloads the board.
 */
#include "pages/project_form/project_form_controller.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/home_project/board_reload.h"
#include "services/project_api.h"
#include "utils/http/error_entity.h"
#include "utils/log/logger.h"

#include <QPointer>

namespace {

// The create request: the name as typed, the end date, no description and the chosen members.
Json createBody(const ProjectFormDataModel& form)
{
    auto users = Json::array();
    for (const FormDataMembersModel& member : form.members)
        users.push_back(member.toJson());
    return {{"name", form.title.toStdString()}, {"end_time", form.endTime.toStdString()}, {"description", ""},
        {"users", std::move(users)}};
}

} // namespace

void ProjectFormController::onInit()
{
    init();
}

QCoro::Task<void> ProjectFormController::init()
{
    QPointer self(this);
    QList<OrgUsersListModal> members;
    try {
        members = co_await ProjectAPI::getOrgMemberList();
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client; the picker offers nobody.
    }
    if (!self)
        co_return;
    orgMembers = members;
    // Rebuilt in the order of orgMembers, so both lists match index by index.
    memberNames.clear();
    for (const OrgUsersListModal& member : orgMembers)
        memberNames.append(member.name);
    update();
}

QString ProjectFormController::memberLabel(const OrgUsersListModal& member)
{
    // Department "Sales" and post "Lead" give "name（Sales · Lead）"; with one of them empty the
    // separator goes too, and with both empty the plain name remains.
    QStringList place;
    for (const QString& part : {member.dept, member.post})
        if (!part.isEmpty())
            place.append(part);
    return place.isEmpty()
        ? member.name
        : member.name + QStringLiteral("（") + place.join(QStringLiteral(" · ")) + QStringLiteral("）");
}

void ProjectFormController::onUserChanged(const QList<qint64>& ids)
{
    // chosenIds and formData.members are refilled together, so they hold the same people in the
    // same order.
    chosenIds.clear();
    formData.members.clear();
    for (qint64 id : ids) {
        const auto member = std::find_if(orgMembers.cbegin(), orgMembers.cend(),
            [id](const OrgUsersListModal& candidate) { return candidate.id == id; });
        // Unknown and repeated ids are dropped: 4, 9, 4 with no member 9 leaves just 4.
        if (member == orgMembers.cend() || chosenIds.contains(id))
            continue;
        chosenIds.append(id);
        formData.members.append({QString::number(member->id), member->name});
    }
    update();
    // The picker watches kPopupId, so it is notified by that id besides the general update.
    update({kPopupId});
}

void ProjectFormController::setTitle(const QString& title)
{
    // Sends no update, unlike setEndTime; the cleared mark is there for the next one.
    formData.title = title;
    formData.title_is_gl = false;
}

void ProjectFormController::setEndTime(const QString& date)
{
    formData.endTime = date;
    formData.endTime_is_gl = false;
    update();
}

bool ProjectFormController::validateForm()
{
    // Both fields are checked before returning, so two empty ones are marked in one go. The caller
    // has to call update to show the marks.
    if (formData.title.isEmpty())
        formData.title_is_gl = true;
    if (formData.endTime.isEmpty())
        formData.endTime_is_gl = true;
    return !formData.title.isEmpty() && !formData.endTime.isEmpty();
}

QCoro::Task<void> ProjectFormController::submitForm()
{
    // A second call during a running request ends here, so one form is not sent twice.
    if (m_submitting)
        co_return;
    if (!validateForm()) {
        logger::debug(QStringLiteral("表单提交失败"));
        Overlay::instance().showToast(QStringLiteral("请填写完整信息"));
        update();
        co_return;
    }
    requestMap = createBody(formData);

    QPointer self(this);
    m_submitting = true;
    update(); // the button is off while the request runs
    bool created = false;
    try {
        created = co_await ProjectAPI::add(requestMap);
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client; the form keeps its values.
    }
    if (!self)
        co_return;
    // Reset after a failure as well, or the form could not be submitted again.
    m_submitting = false;
    update();
    if (!created)
        co_return;
    Overlay::instance().showToast(QStringLiteral("项目创建成功"));
    // No member is touched from here on, since leaving the page may end this controller's life
    // while the reload still runs.
    Router::instance().back();
    co_await board_reload::reloadBoardAndSignInAgain();
}
