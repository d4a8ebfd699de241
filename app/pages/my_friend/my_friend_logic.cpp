/*
 * Keeps the number behind the friends hub's badge, fetching it at the start and after each
 * friend-request event. Watchers learn of a change through update().
 */
#include "pages/my_friend/my_friend_logic.h"

#include "core/controller/im_controller.h"
#include "pages/my_friend/friend_request_count.h"
#include "utils/get_im.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

MyFriendLogic::MyFriendLogic()
    : m_imLogic(getIm())
{
}

void MyFriendLogic::onInit()
{
    // Without an IM controller there are no events to follow, and only the count below is made.
    if (m_imLogic)
        m_friendApplications = m_imLogic->friendApplicationChangedSubject.listen(
            this, [this](const FriendApplicationInfo&) { addNum(); });
    addNum();
}

void MyFriendLogic::onClose()
{
    m_friendApplications.cancel();
}

QCoro::Task<void> MyFriendLogic::addNum()
{
    QPointer self(this);
    int unanswered = 0;
    try {
        unanswered = co_await unansweredFriendRequests();
    } catch (const std::exception& error) {
        // The count stays as it was.
        logger::debug(QStringLiteral("addNum: ") + log_mask::text(error.what()));
        // A failed first count must still set loaded, or the badge would go on saying it is
        // loading.
        if (self && !loaded) {
            loaded = true;
            update();
        }
        co_return;
    }
    if (!self)
        co_return;
    count = unanswered;
    loaded = true;
    update();
}

void MyFriendLogic::reduceNum()
{
    // A local change only: the next successful addNum overwrites it.
    --count;
    update();
}
