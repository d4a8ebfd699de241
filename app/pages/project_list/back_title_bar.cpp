#include "pages/project_list/back_title_bar.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/icon_image.h"
#include "components/common/plain_label.h"
#include "components/common/zuv_custom_app_bar.h"
#include "framework/router.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

BackTitleBar::BackTitleBar(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_back(new QPushButton)
{
    const ThemeData& theme = currentTheme();
    setFixedHeight(MyAppBar::kPreferredHeight);
    setObjectName(QStringLiteral("backTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#backTitleBar { background: %1; }").arg(theme.colorScheme.background.name()));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 0, 12, 0);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), theme.colorScheme.onSurface, 18));
    m_back->setFlat(true);
    m_back->setFixedSize(28, 28);
    connect(m_back, &QPushButton::clicked, this, [] { Router::instance().back(); });
    auto* label = plainLabel(title);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("font-family: Poppins; font-size: 16px; font-weight: bold;"));
    grid->addWidget(label, 0, 0, 1, 3);
    grid->addWidget(m_back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
}
