// The wallet: the AI-credit account, the five recharge packages and the free amount, and the
// purchase (order, payment link, QR dialog). Registered lazily by the route "/vip".
#pragma once

#include "framework/controller.h"
#include "model/account_models.h"

#include <QCoroTask>

class VipController : public Controller {
    Q_OBJECT
public:
    struct Package {
        QString name;
        int price; // yuan
    };
    static const QList<Package>& packages();
    // The free amount's index among the choices.
    static constexpr int kFreeAmount = -1;
    static constexpr int kFreeAmountDigits = 7;

    UserOneApiModel account;
    int selectedIndex = kFreeAmount;
    QString freeAmount; // the free amount field's text
    QString paymentLink;

    QCoro::Task<void> init();
    // A package, or kFreeAmount; choosing a package empties the free amount.
    void selectItem(int index);
    QCoro::Task<void> pay();
    void qrcodeDialog();

    // "¥12.50" and "约125000TOKEN"; nothing without an account id of at least 1.
    std::optional<std::pair<QString, QString>> balance() const;

protected:
    void onInit() override;
};
