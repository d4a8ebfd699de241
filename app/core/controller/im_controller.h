// The IM session controller: starts the IM client layer after the first frame, signs the stored
// user in, offers IM login and logout, keeps the user's IM profile and is the IM listener that
// feeds the kick-off and status streams and the main window's unread count. Registered at
// start-up, for the whole run.
#pragma once

#include "core/controller/im_sdk_status.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "framework/subject.h"
#include "manager/velmora_listener.h"
#include "models/user_full_info.h"

#include <QCoroTask>
#include <optional>

class IMController : public Controller, public VelmoraListener {
    Q_OBJECT
public:
    // The signed-in user's IM profile; unset until the first IM login.
    Rx<std::optional<UserFullInfo>> userInfo;
    // An empty text each time the account was signed in elsewhere or its IM token expired.
    PublishSubject<QString> kickedOfflineSubject;
    BehaviorSubject<IMSdkStatus> imSdkStatusSubject;

    QCoro::Task<void> initVelmora();
    // Signs the stored user in to IM when a login is stored; reports nothing.
    QCoro::Task<void> checkLogin();
    // IM login; a failed login or profile load stores a profile holding only the user id.
    // Yields whether the IM core accepted the login (the sign-in page undoes a half sign-in).
    QCoro::Task<bool> login(QString userID, QString imToken);
    // Fails with VelmoraError.
    QCoro::Task<void> logout();
    // Asks the main window to reload the unread count.
    void getUnReadMsg();

    void onConnecting() override;
    void onConnectSuccess() override;
    void onConnectFailed(std::optional<int64_t> errCode) override;
    void onKickedOffline() override;
    void onSyncServerStart() override;
    void onSyncServerFinish() override;
    void onSyncServerFailed() override;
    void onTotalUnreadMessageCountChanged(int64_t count) override;

protected:
    void onInit() override;
    void onClose() override;
};
