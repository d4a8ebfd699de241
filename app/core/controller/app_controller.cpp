#include "core/controller/app_controller.h"

#include "utils/log/logger.h"

void AppController::runningBackground(bool flag)
{
    logger::debug(QStringLiteral("-----App running background : %1-------------").arg(flag ? "true" : "false"));
    m_runningBackground = flag;
}

void AppController::checkUpdate(bool manual)
{
    logger::debug(QStringLiteral("checkUpdate manual: %1").arg(manual ? "true" : "false"));
}
