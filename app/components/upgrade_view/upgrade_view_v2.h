// The dialog that announces a newer version: the two versions, the update description, and
// "忽略", "稍后更新" and "立即更新" (only "立即更新" when the update is forced, and then the dialog
// stays open). Texts come from the translation table. Shown as the dialog route "upgrade_dialog".
#pragma once

#include "framework/router.h"
#include "framework/subject.h"

#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

class UpgradeViewV2 : public QWidget, public BackActionHandler {
    Q_OBJECT
public:
    struct Info {
        QString buildVersion;
        bool needForceUpdate = false;
        std::optional<QString> buildUpdateDescription;
    };

    UpgradeViewV2(std::function<void()> onUpgradeNow, const Info& upgradeInfo, const QString& installedVersion,
        PublishSubject<double>* progress = nullptr, QWidget* parent = nullptr);

    // How the route opens: a press outside the card closes it only when not forced.
    static DialogOptions dialogOptions(bool needForceUpdate);

    // Back navigation closes the dialog only when the update is not forced.
    bool handleBackAction() override;

    QPushButton* button(const QString& label) const;

private:
    QPushButton* _buildButton(std::function<void()> onTap, const QString& label);
    void _startDownload();

    std::function<void()> m_onUpgradeNow;
    Info m_info;
};
