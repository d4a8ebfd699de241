/*
 * Shows a centred title with a back icon at its left. The icon runs the handler given to
 * setOnBack(), or the router's normal back step if none was set; the handler is looked up at each
 * click, so it may be set after construction. setOnBack() also ties the other back inputs to that
 * handler.
 */
#include "pages/project_list/back_title_bar.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/icon_image.h"
#include "components/common/zuv_custom_app_bar.h"
#include "framework/plain_label.h"
#include "framework/router.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

BackTitleBar::BackTitleBar(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_back(new QPushButton)
{
    setFixedHeight(MyAppBar::kPreferredHeight);
    setObjectName(QStringLiteral("backTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 0, 12, 0);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFlat(true);
    m_back->setFixedSize(28, 28);
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_onBack)
            m_onBack();
        else
            Router::instance().back();
    });
    auto* label = plainLabel(title);
    label->setAlignment(Qt::AlignCenter);
    followTheme(this, [this, label](const ThemeData& theme) {
        const QString text = theme.colorScheme.onSurface.name();
        setStyleSheet(QStringLiteral("#backTitleBar { background: %1; }").arg(theme.colorScheme.background.name()));
        m_back->setIcon(
            tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), theme.colorScheme.onSurface, 18));
        label->setStyleSheet(
            QStringLiteral("font-family: Poppins; font-size: 16px; font-weight: bold; color: %1;").arg(text));
    });
    // The title spans all three columns and shares its cell with the button, so it is centred on
    // the whole bar. The button is added second and therefore lies above the label and receives
    // the clicks.
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(m_back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

void BackTitleBar::setOnBack(std::function<void()> onBack)
{
    m_onBack = std::move(onBack);
    // Esc and the mouse's back button do what the icon does while the bar's page is on top.
    Router::instance().addBackInterceptor(this, [this] {
        // With something else on top, such as a dialog, the handler is skipped and false reports
        // the input as not handled.
        if (!Router::instance().isInTopRoute(this))
            return false;
        m_onBack();
        return true;
    });
}
