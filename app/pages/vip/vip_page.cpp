/*
 * Builds the wallet page and keeps it in step with the VipController found in the registry, which
 * has to be registered before the constructor runs. Taps on tiles and presses in the free field go
 * to selectItem; the controller's update then comes back through the watch callback into refresh,
 * which rewrites the labels, the field and the tile marks. Typed digits go straight into the
 * controller's freeAmount. The tiles are kept in one list with the free amount last, an order that
 * refresh and resizeEvent both rely on.
 */
#include "pages/vip/vip_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/tap_area.h"
#include "components/common/titled_scroll_page.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/vip/vip_controller.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The free amount field: digits only, at most seven; a press in it chooses the free amount.
class FreeAmountField : public QLineEdit {
public:
    explicit FreeAmountField(std::function<void()> onPress)
        : m_onPress(std::move(onPress))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The choice is reported before the line edit handles the press; without the base call the
        // click would not place the caret.
        m_onPress();
        QLineEdit::mousePressEvent(event);
    }

private:
    std::function<void()> m_onPress;
};

QPushButton* walletLogButton(const QString& text, const QString& icon, const char* name)
{
    auto* button = new QPushButton(QIcon::fromTheme(icon), text);
    button->setObjectName(QLatin1String(name));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

VipPage::VipPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<VipController>())
    , m_balance(plainLabel())
    , m_tokens(plainLabel())
    , m_spending(walletLogButton(QStringLiteral("消费记录"), QStringLiteral("document-open-recent"), "spendingLog"))
    , m_recharge(walletLogButton(QStringLiteral("充值记录"), QStringLiteral("wallet-open"), "rechargeLog"))
    , m_buy(new QPushButton(QStringLiteral("立即购买")))
{
    QVBoxLayout* list = layOutTitledScrollPage(
        this, QStringLiteral("vipPage"), QStringLiteral("我的钱包"), QStringLiteral("vipContent"))
                            .content;
    list->setContentsMargins(15, 12, 15, 16);
    list->setSpacing(16);

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("vipCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* cardLine = new QHBoxLayout(card);
    cardLine->setContentsMargins(18, 18, 18, 18);
    auto* wallet = new PlainLabel(QStringLiteral("👛"));
    wallet->setStyleSheet(QStringLiteral("font-size: 30px;"));
    cardLine->addWidget(wallet);
    auto* amounts = new QVBoxLayout;
    m_balance->setObjectName(QStringLiteral("vipBalance"));
    m_tokens->setObjectName(QStringLiteral("vipTokens"));
    amounts->addWidget(m_balance);
    amounts->addWidget(m_tokens);
    cardLine->addLayout(amounts, 1);
    cardLine->addWidget(m_spending);
    cardLine->addWidget(m_recharge);
    list->addWidget(card);
    connect(m_spending, &QPushButton::clicked, this, [] {
        // One log route serves both buttons; the type and title parameters tell the two logs
        // apart.
        Router::instance().toNamed(QStringLiteral("/vip_log"),
            {{QStringLiteral("type"), QStringLiteral("2")}, {QStringLiteral("title"), QStringLiteral("消费记录")}});
    });
    connect(m_recharge, &QPushButton::clicked, this, [] {
        Router::instance().toNamed(QStringLiteral("/vip_log"),
            {{QStringLiteral("type"), QStringLiteral("1,3")}, {QStringLiteral("title"), QStringLiteral("充值记录")}});
    });

    QPointer<VipController> controller = m_controller;
    m_grid = new QGridLayout;
    m_grid->setSpacing(8);
    const QList<VipController::Package>& packages = VipController::packages();
    for (int index = 0; index < packages.size(); ++index) {
        // The index is captured by value, since the loop variable is gone by the time a tile is
        // tapped.
        auto* tile = new TapArea([controller, index] { controller->selectItem(index); });
        tile->setObjectName(QStringLiteral("vipTile"));
        tile->setAttribute(Qt::WA_StyledBackground);
        auto* texts = new QVBoxLayout(tile);
        auto* price = plainLabel(QStringLiteral("¥%1").arg(packages[index].price));
        price->setObjectName(QStringLiteral("vipTilePrice"));
        texts->addWidget(price, 0, Qt::AlignHCenter);
        texts->addWidget(plainLabel(packages[index].name), 0, Qt::AlignHCenter);
        m_tiles.append(tile);
    }
    auto* freeTile = new TapArea([controller] { controller->selectItem(VipController::kFreeAmount); });
    freeTile->setObjectName(QStringLiteral("vipTile"));
    freeTile->setAttribute(Qt::WA_StyledBackground);
    auto* freeLine = new QHBoxLayout(freeTile);
    // A line edit consumes its own mouse presses, so the tile around it does not hear of them and
    // the field has to call selectItem itself.
    m_freeAmount = new FreeAmountField([controller] { controller->selectItem(VipController::kFreeAmount); });
    m_freeAmount->setObjectName(QStringLiteral("vipFreeAmount"));
    m_freeAmount->setPlaceholderText(QStringLiteral("输入金额"));
    // Lets through anything from an empty text to "9999999"; because empty passes, pay still has
    // to check that there is a number.
    m_freeAmount->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(VipController::kFreeAmountDigits)), m_freeAmount));
    m_freeAmount->setInputMethodHints(Qt::ImhDigitsOnly);
    m_freeAmount->setMinimumWidth(kLeastFieldWidth);
    freeLine->addWidget(m_freeAmount, 1);
    freeLine->addWidget(new PlainLabel(QStringLiteral("¥")));
    m_tiles.append(freeTile);
    for (int index = 0; index < m_tiles.size(); ++index) {
        m_tiles[index]->setMinimumHeight(90);
        m_grid->addWidget(m_tiles[index], index / 3, index % 3);
    }
    list->addLayout(m_grid);
    // No update follows, so typing does not run refresh. A setText made by refresh comes back here
    // with the text the controller already holds and changes nothing.
    connect(m_freeAmount, &QLineEdit::textChanged, m_controller,
        [controller](const QString& text) { controller->freeAmount = text; });

    m_buy->setObjectName(QStringLiteral("vipBuy"));
    m_buy->setFixedHeight(60);
    m_buy->setCursor(Qt::PointingHandCursor);
    connect(m_buy, &QPushButton::clicked, m_controller, [controller] { controller->pay(); });
    list->addWidget(m_buy);
    list->addStretch();

    m_controller->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        // The four arguments are the page background, card, text and link colours, in that order.
        // The general QLabel rule does not take the link colour from the balance and the tile
        // prices, because ID selectors outrank type selectors.
        setStyleSheet(QStringLiteral(
            "#vipPage, #vipContent { background: %1; } #vipCard { background: %2; "
            "border-radius: 12px; border: 1px solid rgba(0, 0, 0, 20); } #vipBalance, "
            "#vipTilePrice { color: %4; font-size: 26px; font-weight: bold; } #spendingLog, #rechargeLog { "
            "color: %4; border: 1px solid %4; border-radius: 6px; padding: 6px 12px; background: "
            "transparent; } "
            "#vipTokens, QLabel { color: %3; } #vipTile { border-radius: 8px; "
            "background: rgba(155, 155, 155, 25); border: 2px solid transparent; } "
            "#vipTile[selected=\"true\"] { background: rgba(255, 200, 200, 51); "
            "border-color: #257CFF; } #vipFreeAmount { border: none; background: "
            "transparent; color: %3; font-size: 16px; } #vipBuy { color: white; "
            "font-size: 18px; background: #257CFF; border: none; border-radius: 8px; }")
                          .arg(theme.colorScheme.background.name(), theme.cardColor.name(),
                              theme.colorScheme.onSurface.name(), theme.linkColor.name()));
    });
    refresh();
}

void VipPage::refresh()
{
    const auto balance = m_controller->balance();
    m_balance->setText(balance ? balance->first : QString());
    m_tokens->setText(balance ? balance->second : QString());
    // setText moves the cursor to the end, so it is called only when the texts differ, as after
    // selectItem has emptied the amount for a package.
    if (m_freeAmount->text() != m_controller->freeAmount)
        m_freeAmount->setText(m_controller->freeAmount);
    for (int index = 0; index < m_tiles.size(); ++index) {
        // With five packages, tile index 5 is no package and maps to kFreeAmount, -1.
        const int choice = index < VipController::packages().size() ? index : VipController::kFreeAmount;
        QWidget* tile = m_tiles[index];
        tile->setProperty("selected", choice == m_controller->selectedIndex);
        // Qt does not re-evaluate a style sheet's property selectors when a property changes;
        // without this pair the border would stay on the tile chosen before.
        tile->style()->unpolish(tile);
        tile->style()->polish(tile);
    }
}

void VipPage::resizeEvent(QResizeEvent* event)
{
    // Three tiles to a row: the width less 15 on each side and two gaps of 8. The free amount's
    // tile takes a row of its own where a third of the row is too narrow for its field.
    const int rowWidth = width() - 30;
    // At a page width of 500 the row is 470 and a tile (470 - 16) / 3 = 151; for rows under 196
    // the floor of 60 applies.
    const int tileWidth = std::max(60, (rowWidth - 16) / 3);
    QWidget* freeTile = m_tiles.last();
    // The hint comes from the tile's layout, so the fixed width set below does not feed back into
    // it. The field alone demands 160, so tiles of 151 send the free amount to its own row.
    const bool ownRow = tileWidth < freeTile->minimumSizeHint().width();
    for (QWidget* tile : m_tiles)
        tile->setFixedWidth(tile == freeTile && ownRow ? rowWidth : tileWidth);
    const int index = int(m_tiles.size()) - 1;
    // The free amount is index 5: it sits in row 1, column 2 beside packages, or in row 2 from
    // column 0 across all three columns.
    const int row = ownRow ? index / 3 + 1 : index / 3;
    int placedRow = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    m_grid->getItemPosition(m_grid->indexOf(freeTile), &placedRow, &column, &rowSpan, &columnSpan);
    // The two placements differ in their row, so comparing rows is enough to see whether a move is
    // needed; other resizes leave the grid as it is.
    if (placedRow != row) {
        m_grid->removeWidget(freeTile);
        m_grid->addWidget(freeTile, row, ownRow ? 0 : index % 3, 1, ownRow ? 3 : 1);
    }
    QWidget::resizeEvent(event);
}
