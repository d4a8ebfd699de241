/*
 * Builds a card from an Info record and lets its needForceUpdate flag decide how the card can be
 * left. Without the flag there are two extra buttons that go back, back navigation closes the
 * card, and starting the upgrade closes it too; with it, none of these paths does. The press
 * outside the card is governed separately by dialogOptions(), so the caller must pass it the same
 * flag as the Info holds.
 */
#include "components/upgrade_view/upgrade_view_v2.h"

#include "framework/plain_label.h"
#include "res/str_res.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using velmora_common::StrRes;

UpgradeViewV2::UpgradeViewV2(std::function<void()> onUpgradeNow, const Info& upgradeInfo,
    const QString& installedVersion, PublishSubject<double>* progress, QWidget* parent)
    : QWidget(parent)
    , m_onUpgradeNow(std::move(onUpgradeNow))
    , m_info(upgradeInfo)
{
    setObjectName(QStringLiteral("upgradeCard"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#upgradeCard { background: white; border-radius: 12px; }"));
    setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    const auto bold = [this](const QString& text) {
        auto* label = plainLabel(text, this);
        auto font = label->font();
        font.setBold(true);
        label->setFont(font);
        return label;
    };
    layout->addWidget(bold(StrRes::upgradeFind()));
    // The new version comes first and the installed one second, the order in which they are handed
    // to the text's placeholders.
    auto* versions = plainLabel(StrRes::fill(StrRes::upgradeVersion(), {m_info.buildVersion, installedVersion}), this);
    versions->setWordWrap(true);
    layout->addWidget(versions);
    layout->addWidget(bold(StrRes::upgradeDescription()));
    auto* description = plainLabel(m_info.buildUpdateDescription.value_or(QString()), this);
    description->setWordWrap(true);
    layout->addWidget(description);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (!m_info.needForceUpdate) {
        buttons->addWidget(_buildButton([] { Router::instance().back(); }, StrRes::upgradeIgnore()));
        buttons->addWidget(_buildButton([] { Router::instance().back(); }, StrRes::upgradeLater()));
    }
    buttons->addWidget(_buildButton([this] { _startDownload(); }, StrRes::upgradeNow()));
    layout->addLayout(buttons);

    if (progress)
        progress->listen(this, [this](const double&) { update(); });
}

DialogOptions UpgradeViewV2::dialogOptions(bool needForceUpdate)
{
    DialogOptions options;
    options.name = QStringLiteral("upgrade_dialog");
    options.barrierDismissible = !needForceUpdate;
    return options;
}

// Both branches return true; they differ in whether the router goes back.
bool UpgradeViewV2::handleBackAction()
{
    if (m_info.needForceUpdate)
        return true;
    Router::instance().back();
    return true;
}

// Compares the shown text exactly, so `label` must be in the language the card was built with.
// Gives null when no button matches, as for the "later" label on a forced card.
QPushButton* UpgradeViewV2::button(const QString& label) const
{
    for (auto* candidate : findChildren<QPushButton*>()) {
        if (candidate->text() == label)
            return candidate;
    }
    return nullptr;
}

QPushButton* UpgradeViewV2::_buildButton(std::function<void()> onTap, const QString& label)
{
    auto* button = new QPushButton(label, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; color: palette(highlight); padding: 6px 10px; }"));
    // The connection owns the moved function, and with the card as its context it ends when the
    // card is destroyed.
    connect(button, &QPushButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    return button;
}

void UpgradeViewV2::_startDownload()
{
    if (!m_info.needForceUpdate)
        Router::instance().back();
    // May be empty; on a forced card a tap then does nothing.
    if (m_onUpgradeNow)
        m_onUpgradeNow();
}
