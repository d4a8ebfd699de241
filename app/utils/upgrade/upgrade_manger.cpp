/*
 * Takes the upgrade check from request to browser: checkUpdate fetches the answer under the
 * loading view, stores it, compares its buildVersion with the installed version and opens the
 * dialog, whose button leads to nowUpdate. The stored answer is shared, so canUpdate, openDialog
 * and nowUpdate work on the last one received. The dialog's callbacks hold the manager by
 * QPointer, because it may be gone when they run.
 */
#include "utils/upgrade/upgrade_manger.h"

#include "components/upgrade_view/upgrade_view_v2.h"
#include "framework/router.h"
#include "services/upgrade_api.h"
#include "utils/im_utils.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "widgets/im_views.h"
#include "widgets/loading_view.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <stdexcept>

namespace {

UpgradeManger::PackageInfo installedPackage()
{
    const QString version = QCoreApplication::applicationVersion();
    return {version.isEmpty() ? QStringLiteral(TAVRIX_VERSION) : version};
}

} // namespace

UpgradeManger::UpgradeManger(Platform platform, QObject* parent)
    : QObject(parent)
    , m_platform(std::move(platform))
{
    if (!m_platform.packageInfo)
        m_platform.packageInfo = installedPackage;
    if (!m_platform.openUrl)
        m_platform.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

const UpgradeManger::PackageInfo& UpgradeManger::getAppInfo()
{
    // Asked for once and kept, so a version set on the application after the first call is not
    // seen.
    if (!m_packageInfo)
        m_packageInfo = m_platform.packageInfo();
    return *m_packageInfo;
}

QCoro::Task<UpgradeInfoV2> UpgradeManger::fetch()
{
    logger::debug(QStringLiteral("installed version ") + getAppInfo().version);
    auto checking = UpgradeAPI::check(Json{{"key", "val"}});
    co_return co_await checking;
}

QCoro::Task<void> UpgradeManger::checkUpdate(bool tellWhenCurrent)
{
    logger::debug(QStringLiteral("checkUpdate"));
    QPointer<UpgradeManger> self(this);
    auto checking = LoadingView::wrap<UpgradeInfoV2>([this] { return fetch(); });
    const UpgradeInfoV2 answer = co_await checking;
    // The manager may be destroyed while the request runs, so members are touched only after this
    // check.
    if (!self)
        co_return;
    m_upgradeInfo = answer;
    logger::debug(QStringLiteral("upgradeInfoV2 ") + log_mask::text(answer.toString().toUtf8()));
    bool newer = false;
    try {
        newer = canUpdate();
    } catch (const std::invalid_argument& e) {
        logger::debug(QStringLiteral("checkUpdate: ") + log_mask::text(e.what()));
        co_return;
    }
    // An answer without buildVersion counts as not newer and also gets no toast, since nothing was
    // compared.
    if (newer)
        openDialog();
    else if (tellWhenCurrent && answer.buildVersion)
        velmora_common::IMViews::showToast(QStringLiteral("已经是最新版本"));
}

bool UpgradeManger::canUpdate()
{
    if (!m_upgradeInfo || !m_upgradeInfo->buildVersion)
        return false;
    return velmora_common::IMUtils::compareVersion(getAppInfo().version, *m_upgradeInfo->buildVersion) < 0;
}

void UpgradeManger::openDialog()
{
    // Runs only after canUpdate returned true, so m_upgradeInfo is set. The values are copied, so
    // a later check does not change a dialog already requested.
    const UpgradeViewV2::Info info{m_upgradeInfo->buildVersion.value_or(QString()),
        m_upgradeInfo->needForceUpdate.value_or(false), m_upgradeInfo->buildUpdateDescription};
    auto onUpgradeNow = [self = QPointer<UpgradeManger>(this)] {
        if (self)
            self->nowUpdate();
    };
    // Nobody waits for the dialog's result.
    auto shown = Router::instance().dialog(
        [onUpgradeNow, info, installed = getAppInfo().version, progress = QPointer<UpgradeManger>(this)] {
            // The subject stays owned by the manager; the view gets nullptr when the manager is
            // gone or closeSubject has run.
            return new UpgradeViewV2(onUpgradeNow, info, installed, progress ? progress->m_subject.get() : nullptr);
        },
        UpgradeViewV2::dialogOptions(info.needForceUpdate));
}

void UpgradeManger::nowUpdate()
{
    if (!m_upgradeInfo || !m_upgradeInfo->downloadWindowsURL)
        return;
    const QUrl url(*m_upgradeInfo->downloadWindowsURL);
    // The address comes from the server, so both its scheme and its host are checked: an http
    // address, or an https one without a host, ends in the toast.
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        velmora_common::IMViews::showToast(QStringLiteral("下载地址不安全，无法打开"));
        return;
    }
    m_platform.openUrl(url);
}

void UpgradeManger::closeSubject()
{
    m_subject.reset();
}
