#include "pages/member_list/member_list_logic.h"

#include "services/project_api.h"
#include "services/task_api.h"

#include <QPointer>

// Loads the project's members and then the organisation's people, one request after the other.
// Fields are written only once both have answered, so a failure of either leaves the former lists
// in place.
QCoro::Task<void> MemberListLogic::getFriendList()
{
    QPointer self(this);
    try {
        MemberModal members = co_await MemberAPI::list(membersQuery(projectId));
        const QList<OrgUsersListModal> users = co_await ProjectAPI::getOrgMemberList();
        // The route may have closed during the requests; members must not be touched then.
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
        showLoadFailure(error);
        if (self)
            loadFailed();
        co_return;
    }
    loaded = true;
    if (!candidateList.isEmpty())
        _processFriendList(candidateList);
    update();
}
