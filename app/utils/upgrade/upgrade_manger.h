// The upgrade check the application controller carries: asks the server for the newest build,
// opens the upgrade dialog (route "upgrade_dialog") when it is newer than the installed one, and
// opens the Windows download address (https only) on request. Owned by its controller.
#pragma once

#include "framework/subject.h"
#include "models/upgrade_info_v2.h"

#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class UpgradeManger : public QObject {
    Q_OBJECT
public:
    // The installed application's information.
    struct PackageInfo {
        QString version;
    };
    // Where the platform comes in; tests replace both.
    struct Platform {
        std::function<PackageInfo()> packageInfo; // default: the application's version
        std::function<bool(const QUrl&)> openUrl; // default: the system's browser
    };

    explicit UpgradeManger(Platform platform = {}, QObject* parent = nullptr);

    // Checks under the loading view; opens the upgrade dialog (UpgradeViewV2) when a newer build
    // exists, else toasts
    // "已经是最新版本" when `tellWhenCurrent`. A failed request ends the check with its failure
    // (already shown); a version that is not numeric ends it with nothing shown.
    QCoro::Task<void> checkUpdate(bool tellWhenCurrent);
    // Whether the installed version is lower than the last answer's buildVersion; throws
    // std::invalid_argument when a version part is not a number.
    bool canUpdate();
    // Opens the last answer's downloadWindowsURL when it is an https address.
    void nowUpdate();
    const PackageInfo& getAppInfo();
    void closeSubject();

    const std::optional<UpgradeInfoV2>& lastAnswer() const { return m_upgradeInfo; }

private:
    QCoro::Task<UpgradeInfoV2> fetch();
    void openDialog();

    Platform m_platform;
    std::optional<PackageInfo> m_packageInfo;
    std::optional<UpgradeInfoV2> m_upgradeInfo;
    // Download progress for the dialog.
    std::unique_ptr<PublishSubject<double>> m_subject = std::make_unique<PublishSubject<double>>();
};
