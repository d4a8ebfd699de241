/*
 * Assembles the app bar and the web view prepared by the controller into one column. The
 * controller must be registered and initialised before the page is built, since the page type and
 * the view are read once, here.
 */
#include "pages/user_agreement_privacy_policy/user_agreement_privacy_policy_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/icon_image.h"
#include "components/common/zuv_custom_app_bar.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/user_agreement_privacy_policy/user_agreement_privacy_policy_logic.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* backButton()
{
    auto* button = new QToolButton;
    button->setIcon(
        tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), currentTheme().colorScheme.onSurface, 18));
    button->setIconSize(QSize(18, 18));
    button->setFixedSize(32, 32);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("返回"));
    QObject::connect(button, &QToolButton::clicked, [] { Router::instance().back(); });
    return button;
}

} // namespace

UserAgreementPrivacyPolicyPage::UserAgreementPrivacyPolicyPage()
{
    auto* logic = Registry::instance().find<UserAgreementPrivacyPolicyLogic>();
    // Anything but "user", including a missing controller, gets the privacy policy title.
    const bool user = logic && logic->pageType() == QLatin1String("user");

    // An empty counterpart of the 32 x 32 back button, so both sides of the bar take the same
    // width.
    auto* balance = new QWidget;
    balance->setFixedSize(32, 32);
    auto* bar = new ZuvCustomAppBar({.title = user ? QStringLiteral("用户协议") : QStringLiteral("隐私政策"),
        .leading = backButton(),
        .trailing = balance});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    QWidget* body = logic ? logic->webView() : nullptr;
    // Adding the view to the layout makes the page its parent, which tells the controller's
    // onClose() not to delete it.
    column->addWidget(body ? body : new QWidget, 1);
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::white);
    setPalette(ground);
}
