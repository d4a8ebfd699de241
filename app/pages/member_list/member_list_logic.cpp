#include "pages/member_list/member_list_logic.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "services/project_api.h"
#include "services/task_api.h"
#include "utils/log/logger.h"

#include <QPointer>

namespace {

nlohmann::ordered_json membersQuery(const QString& projectId)
{
    return {{"page", 1}, {"size", 999}, {"project_id", projectId.toStdString()}, {"is_audit", 1}};
}

} // namespace

void MemberListLogic::onInit()
{
    const RouteArguments arguments = Router::instance().arguments();
    type = arguments.value(QStringLiteral("type")).toString();
    typeName = arguments.value(QStringLiteral("type_name")).toString();
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    pickedList = arguments.value(QStringLiteral("list")).toList();
    getFriendList();
}

QCoro::Task<void> MemberListLogic::getFriendList()
{
    QPointer self(this);
    try {
        MemberModal members = co_await MemberAPI::list(membersQuery(projectId));
        const QList<OrgUsersListModal> users = co_await ProjectAPI::getOrgMemberList();
        if (!self)
            co_return;
        memberModal = std::move(members);
        candidateList.clear();
        for (const OrgUsersListModal& user : users) {
            FriendInfo person;
            person.userID = QString::number(user.id);
            person.nickname = user.name;
            candidateList.append(person);
        }
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getFriendList: ") + QString::fromUtf8(error.what()));
        Overlay::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("获取好友列表失败"));
        co_return;
    }
    if (!candidateList.isEmpty())
        _processFriendList(candidateList);
    update();
}

int MemberListLogic::isSelected(const QString& userId) const
{
    for (const MemberDatum& member : memberModal.data) {
        if (member.userId != userId)
            continue;
        if (member.power == 1 && member.powerId == member.userId)
            return Admin;
        return member.status == 2 ? UnderReview : Member;
    }
    const bool picked = std::any_of(pickedList.cbegin(), pickedList.cend(),
        [&](const QVariant& entry) { return entry.toMap().value(QStringLiteral("u_id")).toString() == userId; });
    return picked ? Picked : NotPicked;
}

void MemberListLogic::onTapItem(const FriendInfo& person)
{
    const QString id = person.userID.value_or(QString());
    const int state = isSelected(id);
    if (state != NotPicked && state != Picked)
        return;
    if (state == Picked)
        pickedList.removeIf(
            [&](const QVariant& entry) { return entry.toMap().value(QStringLiteral("u_id")).toString() == id; });
    else
        pickedList.append(
            QVariantMap{{QStringLiteral("u_id"), id}, {QStringLiteral("u_name"), person.nickname.value_or(QString())}});
    update();
}

void MemberListLogic::onSearch()
{
    QList<FriendInfo> found;
    for (const FriendInfo& person : candidateList)
        if (keyword.isEmpty() || (person.nickname && person.nickname->contains(keyword)))
            found.append(person);
    _processFriendList(found);
}

void MemberListLogic::_processFriendList(const QList<FriendInfo>& people)
{
    FriendSections sections = sectionFriends(people);
    sectionMap = std::move(sections.sectionMap);
    sectionTitles = std::move(sections.sectionTitles);
    update();
}
