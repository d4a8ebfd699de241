/*
 * Picks the document for the route's page type and prepares a web view for it. onInit() reads the
 * type first, then creates the view and gives it the address. The page takes the view over by
 * parenting it, and onClose() handles the case where it did not.
 */
#include "pages/user_agreement_privacy_policy/user_agreement_privacy_policy_logic.h"

#include "common/config/web_site.h"
#include "framework/router.h"
#include "utils/log/logger.h"
#include "utils/web_view/embedded_web_view.h"

#include <QWidget>

UserAgreementPrivacyPolicyLogic::UserAgreementPrivacyPolicyLogic()
{
    m_addresses = {{QStringLiteral("user"), WebSite::page(QStringLiteral("/user-protocol.html"))},
        {QStringLiteral("policy"), WebSite::page(QStringLiteral("/privacy.html"))}};
}

void UserAgreementPrivacyPolicyLogic::onInit()
{
    m_pageType = Router::instance().arguments().value(QStringLiteral("pageType")).toString();
    logger::debug(m_pageType);
    checkPlatform();
}

void UserAgreementPrivacyPolicyLogic::checkPlatform()
{
    m_viewReady = true;
    m_webView = createEmbeddedWebView();
    initPlatformState();
    update();
}

// Any failure leaves an empty view, without a message.
void UserAgreementPrivacyPolicyLogic::initPlatformState()
{
    logger::debug(QStringLiteral("initPlatformState"));
    if (!m_webView)
        return;
    // An unknown or empty page type yields a default QUrl, which is invalid, so the view stays
    // without an address.
    if (const QUrl address = m_addresses.value(m_pageType); address.isValid())
        m_webView->setProperty("url", address);
    update();
}

// A view the page never took is ours to delete.
void UserAgreementPrivacyPolicyLogic::onClose()
{
    // The guarded pointer is null if the view has already been destroyed, and a view with a parent
    // is left to that parent.
    if (m_webView && !m_webView->parent())
        delete m_webView.data();
}
