/*
 * Fetches the received friend requests from the IM layer and counts those whose handleResult is 0;
 * an empty list gives 0, and a failed fetch throws to the caller.
 */
#include "pages/my_friend/friend_request_count.h"

#include "manager/im_manager.h"

#include <algorithm>

int countUnanswered(const QList<FriendApplicationInfo>& requests)
{
    return int(std::count_if(requests.cbegin(), requests.cend(),
        [](const FriendApplicationInfo& request) { return request.handleResult == 0; }));
}

QCoro::Task<int> unansweredFriendRequests()
{
    const QList<FriendApplicationInfo> requests
        = co_await Velmora::iMManager().friendshipManager.getFriendApplicationListAsRecipient();
    co_return countUnanswered(requests);
}
