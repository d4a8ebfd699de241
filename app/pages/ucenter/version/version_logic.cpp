#include "pages/ucenter/version/version_logic.h"

#include "core/controller/app_controller.h"
#include "framework/registry.h"
#include "utils/upgrade/upgrade_manger.h"

#include <QTimer>

VersionLogic::VersionLogic()
    : m_appController(Registry::instance().find<AppController>())
{
}

void VersionLogic::onInit()
{
    getVersion();
}

// The package information is a platform read: the page shows its first frame before it.
void VersionLogic::getVersion()
{
    QTimer::singleShot(0, this, [this] {
        if (!m_appController)
            return;
        version = QStringLiteral("V") + m_appController->upgradeManger().getAppInfo().version;
        update();
    });
}

void VersionLogic::checkVersion()
{
    if (m_appController)
        m_appController->checkUpdate(true);
}
