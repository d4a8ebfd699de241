// The badge of received friend requests (the friends hub, the user centre): the requests still
// waiting for an answer (handleResult 0), asked of the IM layer.
#pragma once

#include "models/user_info.h"

#include <QCoroTask>
#include <QList>

int countUnanswered(const QList<FriendApplicationInfo>& requests);

// The count of the signed-in user's received requests; throws as the IM layer does.
QCoro::Task<int> unansweredFriendRequests();
