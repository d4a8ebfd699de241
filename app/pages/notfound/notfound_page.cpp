/*
 * Shows a title bar saying that the route was not found and one row that leads to "/app_main". The
 * row is a single button with two labels laid over it, so that the whole area reacts as one.
 */
#include "pages/notfound/notfound_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/zuv_custom_app_bar.h"
#include "framework/plain_label.h"
#include "framework/router.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NotfoundPage::NotfoundPage()
    : m_homeRow(new QPushButton)
{
    const ThemeData& theme = currentTheme();
    auto* bar = new ZuvCustomAppBar({.title = QStringLiteral("路由没有找到")});

    // A list row: title over subtitle, both "返回首页".
    m_homeRow->setObjectName(QStringLiteral("homeRow"));
    m_homeRow->setCursor(Qt::PointingHandCursor);
    // A button's size hint comes from its text and icon, not from a layout inside it; the fixed
    // height gives the two labels their room.
    m_homeRow->setFixedHeight(72);
    m_homeRow->setStyleSheet(QStringLiteral("QPushButton#homeRow { border: none; background: transparent; }"
                                            "QPushButton#homeRow:hover { background: rgba(0, 0, 0, 10); }"));
    auto* rowText = new QVBoxLayout(m_homeRow);
    rowText->setContentsMargins(16, 8, 16, 8);
    auto* title = new PlainLabel(QStringLiteral("返回首页"));
    title->setStyleSheet(QStringLiteral("font-size: 16px; color: %1;").arg(theme.colorScheme.onSurface.name()));
    auto* subtitle = new PlainLabel(QStringLiteral("返回首页"));
    subtitle->setStyleSheet(QStringLiteral("font-size: 14px; color: #757575;"));
    for (QLabel* label : {title, subtitle}) {
        // The labels cover the button, so they let the mouse through; hover and clicks then reach
        // the button itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        rowText->addWidget(label);
    }
    connect(
        m_homeRow, &QPushButton::clicked, this, [] { Router::instance().offAllNamed(QStringLiteral("/app_main")); });

    // The bar and the row were made without a parent; this layout hands both to the page.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_homeRow);
    column->addStretch();
}
