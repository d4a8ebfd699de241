/*
 * Keeps the picks and the searchable list of people for a picker page. onInit() takes the route's
 * arguments and starts the subclass's getFriendList(). Taps change pickedList, searches filter
 * candidateList into sections, and both end in update() so the page redraws.
 */
#include "components/people_picker/people_picker_logic.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <algorithm>

void PeoplePickerLogic::onInit()
{
    const RouteArguments arguments = Router::instance().arguments();
    type = arguments.value(QStringLiteral("type")).toString();
    typeName = arguments.value(QStringLiteral("type_name")).toString();
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    // A copy: the caller's list stays as it was until "确认" hands this one back.
    pickedList = arguments.value(QStringLiteral("list")).toList();
    // Started last, so the load can already use the project id and the picks.
    getFriendList();
}

Json PeoplePickerLogic::membersQuery(const QString& projectId)
{
    return {{"page", 1}, {"size", 999}, {"project_id", projectId.toStdString()}, {"is_audit", 1}};
}

void PeoplePickerLogic::showLoadFailure(const std::exception& error)
{
    // The error's detail goes to the log only, masked; the user sees a fixed message.
    logger::debug(QStringLiteral("获取好友列表失败: ") + log_mask::text(error.what()));
    Overlay::instance().dismiss();
    Overlay::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("获取好友列表失败"));
}

void PeoplePickerLogic::loadFailed()
{
    loaded = true;
    update();
}

// Membership is checked before the picks, so a project member found in pickedList still counts as
// a member and cannot be toggled.
int PeoplePickerLogic::isSelected(const QString& userId) const
{
    for (const MemberDatum& member : memberModal.data) {
        if (member.userId != userId)
            continue;
        // This test comes before the status, so a person who passes it is Admin even with status
        // 2.
        if (member.power == 1 && member.powerId == member.userId)
            return Admin;
        return member.status == 2 ? UnderReview : Member;
    }
    const bool picked = std::any_of(pickedList.cbegin(), pickedList.cend(),
        [&](const QVariant& entry) { return entry.toMap().value(QStringLiteral("u_id")).toString() == userId; });
    return picked ? Picked : NotPicked;
}

void PeoplePickerLogic::onTapItem(const FriendInfo& person)
{
    const QString id = person.userID.value_or(QString());
    const int state = isSelected(id);
    if (state != NotPicked && state != Picked)
        return;
    if (state == Picked) {
        const auto first = std::find_if(pickedList.begin(), pickedList.end(),
            [&](const QVariant& entry) { return entry.toMap().value(QStringLiteral("u_id")).toString() == id; });
        // Picked means isSelected() found an entry by this same test, so the search cannot end
        // empty-handed. One entry is erased; a second with the same id would keep the person
        // picked.
        pickedList.erase(first);
    } else {
        pickedList.append(
            QVariantMap{{QStringLiteral("u_id"), id}, {QStringLiteral("u_name"), person.nickname.value_or(QString())}});
    }
    update();
}

void PeoplePickerLogic::onSearch()
{
    QList<FriendInfo> found;
    // Filters the full list, not the sections on show, so shortening the keyword brings people
    // back. Someone without a nickname appears only while the keyword is empty.
    for (const FriendInfo& person : candidateList)
        if (keyword.isEmpty() || (person.nickname && person.nickname->contains(keyword)))
            found.append(person);
    _processFriendList(found);
}

void PeoplePickerLogic::_processFriendList(const QList<FriendInfo>& people)
{
    // Titles and map are replaced together from one result, so the titles belong to the sections
    // shown.
    FriendSections sections = sectionFriends(people);
    sectionMap = std::move(sections.sectionMap);
    sectionTitles = std::move(sections.sectionTitles);
    update();
}
