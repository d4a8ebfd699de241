/*
 * Loads the account, keeps the chosen amount and turns a purchase into a QR dialog. init and pay
 * are coroutines that may resume after the controller has gone, so both hold a QPointer to it and
 * test it before touching members again. A choice or a loaded account ends in update, while
 * balance derives its texts from the account on each call. pay stores the payment link and then
 * opens the dialog, whose paid button starts init again.
 */
#include "pages/vip/vip_controller.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/vip/qr_code_view.h"
#include "services/login_api.h"
#include "services/pay_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button is made without a parent; the footer's layout takes it over when it is added.
QPushButton* qrDialogButton(const QString& text, const char* background, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setFixedHeight(40);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 18px; background: %1; border: none; "
                                         "border-radius: 8px; }")
                              .arg(QLatin1String(background)));
    return button;
}

} // namespace

const QList<VipController::Package>& VipController::packages()
{
    // A position here is the selectedIndex that pay looks up and also the page's tile order, so
    // reordering changes both.
    static const QList<Package> all{{QStringLiteral("10元"), 10}, {QStringLiteral("20元"), 20},
        {QStringLiteral("30元"), 30}, {QStringLiteral("50元"), 50}, {QStringLiteral("100元"), 100}};
    return all;
}

void VipController::onInit()
{
    // The task is not awaited: init runs to its first suspension here and finishes later, so the
    // page can appear before the account is loaded.
    init();
}

QCoro::Task<void> VipController::init()
{
    QPointer self(this);
    UserOneApiModel loaded;
    try {
        loaded = co_await LoginAPI::getUserOneInfo();
    } catch (const std::exception& error) {
        // An unreadable account keeps the one shown.
        logger::debug(QStringLiteral("init: ") + log_mask::text(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    account = loaded;
    update();
}

void VipController::selectItem(int index)
{
    selectedIndex = index;
    if (index != kFreeAmount)
        freeAmount.clear();
    update();
}

std::optional<std::pair<QString, QString>> VipController::balance() const
{
    // With a missing id or an id of 0 there is no balance at all; missing amounts count as zero,
    // giving "¥0.00" and "约0TOKEN".
    if (!account.id || *account.id < 1)
        return std::nullopt;
    return std::pair{QStringLiteral("¥") + QString::number(account.oneapiQuotePrice.value_or(0), 'f', 2),
        QStringLiteral("约%1TOKEN").arg(account.oneapiQuote.value_or(0))};
}

QCoro::Task<void> VipController::pay()
{
    qint64 amount = 0;
    if (selectedIndex == kFreeAmount) {
        bool whole = false;
        // An empty field fails to parse as a whole number, which ends the purchase before any
        // order is made.
        amount = freeAmount.toLongLong(&whole);
        if (!whole)
            co_return;
    } else {
        amount = packages().value(selectedIndex).price;
    }
    QPointer self(this);
    try {
        // Amounts are held in yuan but sent as hundredths, so 10 becomes 1000.
        auto requestBody = Json{{"price", amount * 100}};
        const OrderModel order = co_await PayAPI::create(std::move(requestBody));
        // A refused order (already shown) has no serial number: nothing more is asked.
        if (order.serviceSn.value_or(QString()).isEmpty())
            co_return;
        const QString link = co_await PayAPI::pay(order);
        // Members are touched only after this second wait, so the pointer is tested here and not
        // after the order.
        if (!self || link.isEmpty())
            co_return;
        paymentLink = link;
        qrcodeDialog();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("pay: ") + log_mask::text(error.what()));
    }
}

void VipController::qrcodeDialog()
{
    // Read once as the dialog opens. It becomes the code's whiteBackground, because black modules
    // would be lost on a dark dialog.
    const bool dark = currentTheme().dark;
    const QString link = paymentLink;
    QPointer self(this);
    Router::instance().dialog(
        [dark, link, self] {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("qrDialogContent"));
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(0, 0, 0, 0);
            column->addWidget(new QrCodeView(link, 300, dark), 0, Qt::AlignHCenter);
            column->addSpacing(10);
            auto* footer = new QWidget;
            auto* buttons = new QHBoxLayout(footer);
            buttons->setContentsMargins(0, 0, 0, 0);
            buttons->setSpacing(10);
            auto* cancel = qrDialogButton(QStringLiteral("取消"), "black", "qrCancel");
            auto* paid = qrDialogButton(QStringLiteral("支付成功"), "#A3512B", "qrPaid");
            buttons->addWidget(cancel, 1);
            buttons->addWidget(paid, 1);
            QObject::connect(cancel, &QPushButton::clicked, content, [] { Router::instance().back(); });
            QObject::connect(paid, &QPushButton::clicked, content, [self] {
                Overlay::instance().showToast(QStringLiteral("支付可能会出现延迟，请10分钟内刷新查看"));
                // The dialog can outlive the controller; the account is then not reloaded, but the
                // toast and the closing still happen.
                if (self)
                    self->init();
                Router::instance().back();
            });
            return showConfirm({.title = QStringLiteral("请在手机上使用【微信】扫码支付"),
                .contentWidget = content,
                .footerWidget = footer,
                .noCancel = true,
                .noConfirm = true});
        },
        {.name = QStringLiteral("qrcode_dialog"), .barrierDismissible = false, .width = 380});
}
