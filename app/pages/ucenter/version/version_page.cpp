/*
 * Lays out a card with the icon, the version text and a tappable check row under a title bar. The
 * constructor registers the logic object, which reads the version later and notifies; the watch
 * callback then copies the text into the label. A tap on the check row goes straight to the logic.
 * Colours come from one page-level style sheet that addresses the widgets by object name, so those
 * names and the sheet must change together.
 */
#include "pages/ucenter/version/version_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/tap_area.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/version/version_logic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// The launcher icon as a 100 x 100 tile with corners of radius 20.
QPixmap launcherTile()
{
    const QPixmap source(QStringLiteral(":/assets/images/version/ic_launcher.png"));
    QPixmap tile(100, 100);
    // A new QPixmap has undefined content, and the clip keeps the drawing out of the corners, so
    // they must be made transparent first.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, 100, 100), 20, 20);
    // The clip has to be set before the picture is drawn, as it affects only later painting.
    painter.setClipPath(clip);
    // Scales the source to the full tile, whatever its own size.
    painter.drawPixmap(tile.rect(), source);
    return tile;
}

} // namespace

VersionPage::VersionPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().put(std::make_unique<VersionLogic>()))
    , m_version(plainLabel())
{
    setObjectName(QStringLiteral("versionPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("versionCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 30, 0, 0);
    cardColumn->setSpacing(12);
    auto* icon = new PlainLabel;
    icon->setPixmap(launcherTile());
    cardColumn->addWidget(icon, 0, Qt::AlignHCenter);
    m_version->setObjectName(QStringLiteral("versionText"));
    cardColumn->addWidget(m_version, 0, Qt::AlignHCenter);
    auto* divider = new QWidget;
    divider->setObjectName(QStringLiteral("versionDivider"));
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setFixedHeight(1);
    cardColumn->addWidget(divider);
    // The tap callback holds a guarded pointer, so a tap after the logic has been destroyed does
    // nothing.
    QPointer<VersionLogic> logic = m_logic;
    m_check = new TapArea([logic] {
        if (logic)
            logic->checkVersion();
    });
    auto* checkLine = new QHBoxLayout(m_check);
    checkLine->setContentsMargins(20, 14, 16, 14);
    auto* checkTitle = new PlainLabel(QStringLiteral("检查新版本"));
    checkTitle->setObjectName(QStringLiteral("versionCheckTitle"));
    // The stretch of 1 gives the title the spare width and pushes the chevron to the right edge.
    checkLine->addWidget(checkTitle, 1);
    auto* chevron = new PlainLabel(QStringLiteral("›"));
    chevron->setStyleSheet(QStringLiteral("color: #929292; font-size: 26px;"));
    checkLine->addWidget(chevron);
    cardColumn->addWidget(m_check);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("系统版本")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    body->addWidget(card);
    body->addStretch();
    column->addLayout(body, 1);

    // The version read is queued for a later turn of the event loop, so this watch is in place
    // before the result arrives.
    m_logic->watch(this, [this] { m_version->setText(m_logic->version); });
    // Shows the initial "V0.0.0" until that notification comes.
    m_version->setText(m_logic->version);
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(
            QStringLiteral("#versionPage { background: %1; } #versionCard { background: %2; border-radius: "
                           "10px; } #versionDivider { background: %1; } #versionText { font-size: 14px; "
                           "font-weight: bold; color: %3; } #versionCheckTitle { font-size: 16px; color: "
                           "%3; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name()));
    });
}
