// The version page's state: the installed version text ("V0.0.0" until read) and the manual
// upgrade check of the application controller. Registered by VersionPage; removed with its route.
#pragma once

#include "framework/controller.h"

#include <QPointer>

class AppController;

class VersionLogic : public Controller {
    Q_OBJECT
public:
    VersionLogic();

    QString version = QStringLiteral("V0.0.0");

    // Reads the installed version on the next turn of the event loop.
    void getVersion();
    // The upgrade check in its manual form; returns at once.
    void checkVersion();

protected:
    void onInit() override;

private:
    QPointer<AppController> m_appController;
};
