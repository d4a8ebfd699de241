// The main window's controller: the selected tab, the total unread IM count of the badge, and
// the avatar and nickname of the rail; signs the user out when the account was signed in
// elsewhere. Registered when the main window page is first built and kept for the whole run.
#pragma once

#include "framework/controller.h"
#include "framework/subject.h"
#include "pages/app_main/tab_bar_model.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>

class AppController;
class IMController;
class PushController;

class AppMainController : public Controller {
    Q_OBJECT
public:
    static constexpr int kHelpTab = 3;

    AppMainController();

    int selectedIndex() const { return m_selectedIndex; }
    QString unreadCount() const { return m_unreadCount; }
    const QList<TabBarModel>& tabs() const { return m_tabs; }
    QString avatar() const { return m_avatar; }
    QString nickname() const { return m_nickname; }

    void checkVersion();
    QCoro::Task<void> getUserDetail();
    // Asks the IM session for the total unread count; it comes on the unread stream this
    // controller listens to (changeCount).
    void getCount();
    void changeCount(qint64 count);
    void onTabbarSelected(int index);
    void kickedOffline();
    void init();

    // The help video page on the application server (its scheme, host and port).
    static QUrl helpVideoUrl();

protected:
    void onInit() override;
    void onReady() override;
    void onClose() override;

private:
    static bool hasLogin();

    QPointer<IMController> m_imController;
    QPointer<PushController> m_pushController;
    QPointer<AppController> m_appController;
    int m_selectedIndex = 1;
    QString m_unreadCount = QStringLiteral("0");
    QList<TabBarModel> m_tabs;
    QString m_avatar = QStringLiteral("xx");
    QString m_nickname = QStringLiteral("xx");
    Subscription m_kickedOffline;
    Subscription m_status;
    Subscription m_unread;
};
