#include "utils/upgrade/upgrade_manger.h"

#include "framework/router.h"
#include "res/str_res.h"
#include "services/upgrade_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/im_utils.h"
#include "utils/log/logger.h"
#include "widgets/im_views.h"
#include "widgets/loading_view.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <stdexcept>

namespace {

using velmora_common::StrRes;

// Until the application's upgrade view registers: a confirm dialog with the same texts.
QWidget* confirmDialog(const UpgradeManger::DialogArgs& args)
{
    ConfirmOptions options;
    options.title = StrRes::upgradeFind();
    options.content = StrRes::fill(
        StrRes::upgradeVersion(), {args.upgradeInfo.buildVersion.value_or(QString()), args.packageInfo.version});
    options.cancel = StrRes::upgradeLater();
    options.confirm = StrRes::upgradeNow();
    options.onCancel = [] { Router::instance().back(); };
    options.onConfirm = [onUpgradeNow = args.onUpgradeNow] {
        Router::instance().back();
        onUpgradeNow();
    };
    return showConfirm(std::move(options));
}

UpgradeManger::DialogBuilder& dialogBuilder()
{
    static UpgradeManger::DialogBuilder builder = confirmDialog;
    return builder;
}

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

void UpgradeManger::setDialogBuilder(DialogBuilder builder)
{
    dialogBuilder() = builder ? std::move(builder) : confirmDialog;
}

const UpgradeManger::PackageInfo& UpgradeManger::getAppInfo()
{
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
    if (!self)
        co_return;
    m_upgradeInfo = answer;
    logger::debug(QStringLiteral("upgradeInfoV2 ") + answer.toString());
    bool newer = false;
    try {
        newer = canUpdate();
    } catch (const std::invalid_argument& e) {
        logger::debug(QStringLiteral("checkUpdate: ") + QString::fromUtf8(e.what()));
        co_return;
    }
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
    DialogArgs args{[self = QPointer<UpgradeManger>(this)] {
                        if (self)
                            self->nowUpdate();
                    },
        *m_upgradeInfo, getAppInfo(), m_subject};
    DialogOptions options;
    options.name = QString::fromLatin1(kDialogRoute);
    options.barrierDismissible = !m_upgradeInfo->needForceUpdate.value_or(false);
    // The dialog's result is not needed: nobody waits for it.
    auto shown = Router::instance().dialog([builder = dialogBuilder(), args] { return builder(args); }, options);
}

void UpgradeManger::nowUpdate()
{
    if (!m_upgradeInfo || !m_upgradeInfo->downloadWindowsURL)
        return;
    const QUrl url(*m_upgradeInfo->downloadWindowsURL);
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
