// The received friend requests: loaded once when the page opens; accepting or refusing one goes
// to the IM service and updates that row alone. Registered by the route's binding (or by the page).
#pragma once

#include "framework/controller.h"
#include "models/user_info.h"

#include <QCoroTask>

class NewFriendLogic : public Controller {
    Q_OBJECT
public:
    QList<FriendApplicationInfo> friends;
    // The requests have come (or failed to): until then the list's place says it is loading.
    bool loaded = false;

    QCoro::Task<void> getFriendList();
    QCoro::Task<void> acceptFriend(FriendApplicationInfo request);
    QCoro::Task<void> notAcceptFriend(FriendApplicationInfo request);

protected:
    void onInit() override;

private:
    QCoro::Task<void> answer(FriendApplicationInfo request, bool accept);
};
