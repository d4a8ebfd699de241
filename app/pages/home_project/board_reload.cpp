#include "pages/home_project/board_reload.h"

#include "core/controller/im_controller.h"
#include "framework/registry.h"
#include "pages/home_project/home_project_controller.h"
#include "utils/get_im.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

namespace board_reload {

void reloadBoard()
{
    if (auto* board = Registry::instance().find<HomeProjectController>())
        board->init();
    else
        HomeProjectController::findOrPut(); // starts with a load of page 1
}

QCoro::Task<void> reloadBoardAndSignInAgain()
{
    reloadBoard();
    QPointer<IMController> im = getIm();
    if (!im)
        co_return;
    try {
        co_await im->logout();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("logout: ") + log_mask::text(error.what()));
    }
    if (im)
        co_await im->checkLogin();
}

} // namespace board_reload
