/*
 * Keeps the team as one list with the pick flag on each member, and calls update() after each
 * change so that watchers redraw. onInit() starts the first load; a successful removal ends in
 * another, which replaces the whole list and with it the picks.
 */
#include "pages/task_member/task_member_logic.h"

#include "framework/overlay.h"
#include "services/task_api.h"
#include "utils/http/error_entity.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>
#include <algorithm>

namespace {

// Built outside the coroutines (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json teamQuery()
{
    return Json{{"key", "val"}};
}

Json teamIds(const QList<qint64>& ids)
{
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(id);
    return Json{{"task_user_id", std::move(list)}};
}

} // namespace

void Task_memberLogic::onInit()
{
    getTaskMember();
}

int Task_memberLogic::selectedCount() const
{
    return int(std::count_if(members.cbegin(), members.cend(), [](const Member& member) { return member.selected; }));
}

void Task_memberLogic::toggle(int index)
{
    // A card's index can outlast the list it was drawn from; one out of range is ignored.
    if (index < 0 || index >= members.size())
        return;
    members[index].selected = !members[index].selected;
    update();
}

QList<qint64> Task_memberLogic::selectedIds() const
{
    QList<qint64> ids;
    for (const Member& member : members)
        if (member.selected)
            ids.append(member.id);
    return ids;
}

QCoro::Task<void> Task_memberLogic::getTaskMember()
{
    QPointer<Task_memberLogic> self(this);
    Jobs reply;
    try {
        reply = co_await TaskGroupAPI::getList(teamQuery());
    } catch (const ErrorEntity&) { // shown by the client: an empty team
    }
    if (!self)
        co_return;
    logger::debug(log_mask::jsonText(reply.list));
    members = task_member::readRows<Member>(reply.list);
    // Set after a failed load too, so the page leaves its loading title and shows a count of 0.
    loaded = true;
    update();
}

// `ids` comes by value because the coroutine outlives the call; a reference could dangle once it
// suspends.
QCoro::Task<void> Task_memberLogic::removeMembers(QList<qint64> ids)
{
    if (m_removing)
        co_return;
    QPointer<Task_memberLogic> self(this);
    m_removing = true;
    // Redraws with m_removing set, which disables the delete button.
    update();
    Overlay::instance().showLoading(QStringLiteral("删除中..."), Overlay::Mask::Dark);
    qint64 code = -1;
    try {
        code = co_await TaskGroupAPI::remove(teamIds(ids));
    } catch (const ErrorEntity&) { // shown by the client; the picks stay
    }
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (!self)
        co_return;
    // Cleared on refusal as well, so the kept picks can be tried again.
    m_removing = false;
    update();
    if (code != 0)
        co_return;
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    co_await getTaskMember();
}
