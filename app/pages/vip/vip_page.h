// The wallet page ("/vip", "我的钱包"): the balance card with the two log buttons, the package
// tiles and the free amount, and "立即购买". Works on the route's VipController; owned by the
// router.
#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class VipController;

class VipPage : public QWidget {
    Q_OBJECT
public:
    explicit VipPage(QWidget* parent = nullptr);

    VipController* controller() const { return m_controller; }
    QLabel* balanceLabel() const { return m_balance; }
    QLabel* tokenLabel() const { return m_tokens; }
    QPushButton* spendingLogButton() const { return m_spending; }
    QPushButton* rechargeLogButton() const { return m_recharge; }
    // The package tiles in order, then the free amount's tile.
    QList<QWidget*> tiles() const { return m_tiles; }
    QLineEdit* freeAmountField() const { return m_freeAmount; }
    QPushButton* buyButton() const { return m_buy; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int kLeastFieldWidth = 160;

    void refresh();

    VipController* m_controller;
    QLabel* m_balance;
    QLabel* m_tokens;
    QPushButton* m_spending;
    QPushButton* m_recharge;
    QGridLayout* m_grid = nullptr;
    QList<QWidget*> m_tiles;
    QLineEdit* m_freeAmount;
    QPushButton* m_buy;
};
