/*
 * Sends the request only while the agreement flag is set; a success clears the flag, and update()
 * lets the page follow.
 */
#include "pages/ucenter/cancel_account/cancel_account_logic.h"

#include "framework/overlay.h"
#include "pages/ucenter/opinion/opinion_logic.h"
#include "utils/log/logger.h"

#include <QPointer>

void CancelAccountLogic::changeChecked()
{
    setChecked(!checked);
}

void CancelAccountLogic::setChecked(bool value)
{
    checked = value;
    update();
}

QCoro::Task<void> CancelAccountLogic::cancelAccount()
{
    if (!checked)
        co_return;
    logger::debug(QStringLiteral("cancelAccount"));
    QPointer self(this);
    const QString busy = QStringLiteral("申请中...");
    Json body = feedbackBody("99", QString(), QStringList());
    const std::optional<qint64> code = co_await sendFeedback(std::move(body), busy);
    // An empty optional is unequal to 0 too, so a request without a code ends here with the flag
    // still set.
    if (!self || code != 0)
        co_return;
    Overlay::instance().showToast(QStringLiteral("申请成功"));
    setChecked(false);
}
