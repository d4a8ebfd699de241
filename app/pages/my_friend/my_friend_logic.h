// The friends hub's state: the count of received friend requests still waiting for an answer,
// counted when the hub opens and again on every friend-request event of the IM session.
// Registered by the route's binding (or by the page); removed with the route.
#pragma once

#include "framework/controller.h"
#include "framework/subject.h"

#include <QCoroTask>
#include <QPointer>

class IMController;

class MyFriendLogic : public Controller {
    Q_OBJECT
public:
    MyFriendLogic();

    // May go below zero after reduceNum; no badge then.
    int count = 0;
    // The first count has come (or failed to): until then the badge's place says it is loading.
    bool loaded = false;

    QCoro::Task<void> addNum();
    void reduceNum();

protected:
    void onInit() override;
    void onClose() override;

private:
    QPointer<IMController> m_imLogic;
    Subscription m_friendApplications;
};
