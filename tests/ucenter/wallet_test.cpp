// The wallet: the balance, the choice of amount, the order and link requests, the QR dialog (read
// back with zbar) and its buttons; amounts that go nowhere.
#include "ucenter_fixture.h"

#include "pages/vip/qr_code_view.h"
#include "pages/vip/vip_controller.h"
#include "pages/vip/vip_page.h"

#include "in_sight.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <zbar.h>

namespace {

// The text of the first QR code zbar finds in `image`; empty when none.
QString decodeQrCode(const QImage& image)
{
    // The code may have a transparent background, so it is painted on white first; the scanner
    // needs light between the dark modules.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, image);
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads each line to a multiple of four bytes, while zbar expects width times height
    // bytes without gaps, so the lines are joined one by one.
    QByteArray bytes;
    for (int y = 0; y < gray.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* frame = zbar::zbar_image_create();
    zbar::zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(frame, unsigned(gray.width()), unsigned(gray.height()));
    // With no cleanup handler zbar leaves the data alone, so `bytes` keeps ownership and has to
    // outlive the frame.
    zbar::zbar_image_set_data(frame, bytes.constData(), unsigned(bytes.size()), nullptr);
    QString text;
    // The scan gives 0 for no code and a negative value on failure; both leave the text empty. The
    // symbol belongs to the frame, so its text is copied before the frame is destroyed.
    if (zbar::zbar_scan_image(scanner, frame) > 0)
        text = QString::fromUtf8(zbar::zbar_symbol_get_data(zbar::zbar_image_first_symbol(frame)));
    zbar::zbar_image_destroy(frame);
    zbar::zbar_image_scanner_destroy(scanner);
    return text;
}

// Finds a widget by object name across all windows, dialogs included. Hidden ones are skipped, so
// a closed dialog that still exists is not taken for an open one; nullptr when none is shown.
QWidget* shownWidget(const char* name)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

} // namespace

TEST(WalletQrCode, DecodesToItsTextOnBothBackgrounds)
{
    const QString link = QStringLiteral("weixin://wxpay/bizpayurl?pr=abc123");
    for (const bool white : {true, false}) {
        const QImage image = qrCodeImage(link, 300, white);
        EXPECT_EQ(image.size(), QSize(300, 300));
        // The corner pixel lies in the margin, so it shows the background alone: opaque for white,
        // fully clear otherwise.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), white ? 255 : 0);
        EXPECT_EQ(decodeQrCode(image), link);
    }
}

class WalletTest : public UcenterTest {
protected:
    // Returns nullptr when the main window or the wallet route is not reached, so callers must
    // check before using the page.
    VipPage* openWallet()
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QStringLiteral("/vip"));
        return onRoute("/vip") ? currentPage<VipPage>() : nullptr;
    }

    // Both counts run over all requests the server recorded, so a test compares them with what it
    // has already sent.
    qsizetype orders() const { return server.requestsTo(QStringLiteral("/im-p/api/v1/order/create")).size(); }
    qsizetype links() const { return server.requestsTo(QStringLiteral("/app/pay/wxQr")).size(); }
};

TEST_F(WalletTest, TheBalanceShowsForAnAccountAndEachChoiceOrdersItsAmountInFen)
{
    VipPage* page = openWallet();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->balanceLabel()->text() == QStringLiteral("¥47.00"); }));
    EXPECT_EQ(page->tokenLabel()->text(), QStringLiteral("约2350000TOKEN"));

    // The free amount is chosen and empty: nothing happens.
    page->buyButton()->click();
    EXPECT_EQ(orders(), 0);
    // The letter is dropped and the input stops at seven digits, so 12a34567890 leaves 1234567.
    QTest::keyClicks(page->freeAmountField(), QStringLiteral("12a34567890"));
    EXPECT_EQ(page->freeAmountField()->text(), QStringLiteral("1234567"));

    // Orders are in fen, a hundredth of a yuan: a typed 8 has to go out as 800, and the tile at
    // index 3 as 5000, or 50 yuan.
    const struct {
        int tile; // -1: the free amount
        const char* typed;
        long long fen;
    } cases[] = {{3, "", 5000}, {0, "", 1000}, {-1, "8", 800}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        if (c.tile >= 0) {
            QTest::mouseClick(page->tiles().at(c.tile), Qt::LeftButton);
            // Choosing a package empties the free amount, here the 1234567 typed above, so only
            // one choice is in force.
            EXPECT_TRUE(page->freeAmountField()->text().isEmpty());
        } else {
            // The click selects the free amount again after the tiles; the text is then set as if
            // typed.
            QTest::mouseClick(page->freeAmountField(), Qt::LeftButton);
            page->freeAmountField()->setText(QString::fromLatin1(c.typed));
        }
        page->buyButton()->click();
        QWidget* cancel = nullptr;
        // The lambda assigns the pointer and tests it in one step, so `cancel` is set when the
        // wait succeeds.
        ASSERT_TRUE(testing_support::waitUntil([&] { return (cancel = shownWidget("qrCancel")); }));
        EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/order/create")).constLast().json(),
            (Json{{"price", c.fen}}));
        // Closes the dialog before the next round, where a leftover button would satisfy the wait
        // too early.
        static_cast<QPushButton*>(cancel)->click();
        ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));
    }

    // An answer with only the price and no account data has to clear the balance shown before, not
    // leave the old 47.00 standing.
    server.answer("GET", "/app/sys/user/user_one_api", devserver::Reply::envelope(Json{{"oneapi_quote_price", "1"}}));
    testing_support::await(page->controller()->init());
    EXPECT_TRUE(page->balanceLabel()->text().isEmpty());
}

TEST_F(WalletTest, TheQrDialogShowsTheLinkStaysOnOutsideTapsAndPaidReloads)
{
    VipPage* page = openWallet();
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->tiles().at(1), Qt::LeftButton);
    page->buyButton()->click();
    QWidget* code = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (code = shownWidget("qrCode")); }));
    // The order number from the first reply is carried into the link request, with the amount of
    // the tile at index 1 in fen.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/pay/wxQr")).constLast().json(),
        Json::parse(
            R"({"service_sn":"OD2025100001","service_type":"oneapi_recharge","price":2000,"desc":"AI 额度充值"})"));
    // Reading the drawn picture back proves that the dialog encodes the link from the server's
    // reply, not merely that a code is shown.
    EXPECT_EQ(decodeQrCode(static_cast<QrCodeView*>(code)->image()),
        QStringLiteral("weixin://wxpay/bizpayurl?pr=demoOD2025100001"));
    bool titled = false;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->isVisible())
            titled = titled || label->text() == QStringLiteral("请在手机上使用【微信】扫码支付");
    EXPECT_TRUE(titled);

    tapBarrier();
    EXPECT_TRUE(Router::instance().isDialogOpen());
    // Counted before the click, since opening the wallet has already loaded the balance; the
    // button must add exactly one more load.
    const qsizetype loads = server.requestsTo(QStringLiteral("/app/sys/user/user_one_api")).size();
    static_cast<QPushButton*>(shownWidget("qrPaid"))->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("支付可能会出现延迟，请10分钟内刷新查看"));
    EXPECT_FALSE(Router::instance().isDialogOpen());
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return server.requestsTo(QStringLiteral("/app/sys/user/user_one_api")).size() == loads + 1; }));
}

TEST_F(WalletTest, APurchaseStopsWithoutAnOrderNumberOrALinkAndNothingGoesOutForZero)
{
    VipPage* page = openWallet();
    ASSERT_NE(page, nullptr);
    page->freeAmountField()->setText(QStringLiteral("0"));
    page->buyButton()->click();
    // A zero is refused with a message, unlike an empty field, where the button does nothing.
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("支付金额必须大于0"));
    EXPECT_EQ(orders(), 0);

    server.answer("POST", "/im-p/api/v1/order/create", devserver::Reply::envelope(Json::object()));
    page->freeAmountField()->setText(QStringLiteral("5"));
    // pay() is awaited directly instead of clicking the button, so the whole purchase is over when
    // the counts are read.
    testing_support::await(page->controller()->pay());
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(links(), 0);

    // The wallet's demo answers are put back so that the order succeeds again; the empty link is
    // set after them, so that it is the answer in force. The amount of 5 is still in the field.
    server.removeRoute("POST", "/im-p/api/v1/order/create");
    devserver::demo::installWallet(server);
    server.answer("POST", "/app/pay/wxQr", devserver::Reply::envelope(Json{{"url", ""}}));
    testing_support::await(page->controller()->pay());
    EXPECT_EQ(links(), 1);
    EXPECT_FALSE(Router::instance().isDialogOpen());
}

// The free amount's field keeps 160 pixels at every width: where a third of the row is narrower,
// its tile takes a row of its own under the packages.
TEST_F(WalletTest, TheFreeAmountFieldKeepsItsLeastWidthAtEveryWidth)
{
    VipPage* page = openWallet();
    ASSERT_NE(page, nullptr);
    QLineEdit* field = page->freeAmountField();
    // Fetches the tiles anew on each call and asks that the field and every tile lie fully within
    // the page's width.
    const auto allWhole = [page, field] {
        const QList<QWidget*> tiles = page->tiles();
        return testing_support::wholeAcross(field, page)
            && std::all_of(tiles.cbegin(), tiles.cend(),
                [page](const QWidget* tile) { return testing_support::wholeAcross(tile, page); });
    };
    // 420 comes twice, so the narrow layout is reached both at the start and on the way back from
    // a wide one.
    for (const int width : {420, 600, 1024, 420}) {
        SCOPED_TRACE(width);
        page->window()->resize(width, 700);
        // The page's own width is part of the condition because a resize can take effect later;
        // otherwise the layout of the previous width could pass.
        EXPECT_TRUE(testing_support::waitUntil([&] { return page->width() <= width && allWhole(); }))
            << testing_support::describeIn(field, page).toStdString();
        EXPECT_GE(field->width(), 160);
    }
}
