// Controller of the agreement page: which document ("user" or "policy") the route asked for and
// the web view that shows it. Registered by the route's page builder; lives with the route.
#pragma once

#include "framework/controller.h"

#include <QMap>
#include <QPointer>
#include <QUrl>

class UserAgreementPrivacyPolicyLogic : public Controller {
    Q_OBJECT
public:
    UserAgreementPrivacyPolicyLogic();

    QString pageType() const { return m_pageType; }
    bool isViewReady() const { return m_viewReady; }
    // The web view the page shows (nullptr when the web view library is missing).
    QWidget* webView() const { return m_webView; }
    // The document for each page type, on the product's web site.
    const QMap<QString, QUrl>& addresses() const { return m_addresses; }

protected:
    void onInit() override;
    void onClose() override;

private:
    void checkPlatform();
    void initPlatformState();

    QString m_pageType;
    bool m_viewReady = false;
    QPointer<QWidget> m_webView;
    QMap<QString, QUrl> m_addresses;
};
