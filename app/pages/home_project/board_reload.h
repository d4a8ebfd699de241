// What follows a project's creation, wherever it happened: the board lists from page 1 (its
// controller is registered when none is), and IM signs out and in again so the new project's
// conversations load. Free functions: they run after the creating page has closed.
#pragma once

#include <QCoroTask>

namespace board_reload {

void reloadBoard();
// reloadBoard(), then the IM sign-out and, once it finished, the sign-in.
QCoro::Task<void> reloadBoardAndSignInAgain();

} // namespace board_reload
