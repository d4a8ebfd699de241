// The user card's state: the user record from the route, the signed-in user's id, and whether the
// IM service says the two are friends (asked on opening and after each removal). Registered by the
// route's binding (or by the page).
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>

class IsFriendLogic : public Controller {
    Q_OBJECT
public:
    Json record{{"nickname", "xx"}};
    QString userId; // the signed-in user's
    bool isFriend = false;
    // The first answer about the friendship has come (or failed to): until then the card's
    // actions say they are loading.
    bool checked = false;

    QString targetId() const;
    void getArguments();
    void getUserId();
    QCoro::Task<void> checkFriend();
    QCoro::Task<void> removeFriend();
    // "发消息": the single chat with the user on "/ai_chat"; nothing opens when it cannot load.
    QCoro::Task<void> sendMessage();

protected:
    void onInit() override;
};
