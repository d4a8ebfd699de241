#include "pages/app_main/tab_bodies.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/empty_state.h"
#include "pages/home_project/home_project.h"
#include "pages/project_notice/project_notice_page.h"
#include "pages/ucenter/ucenter_view.h"

#include <QVBoxLayout>

namespace {

// An empty tab: its name over the empty-state picture.
std::function<QWidget*()> placeholder(const QString& title)
{
    return [title] {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("tabPlaceholder"));
        page->setAttribute(Qt::WA_StyledBackground);
        page->setStyleSheet(
            QStringLiteral("#tabPlaceholder { background: %1; }").arg(currentTheme().canvasColor.name()));
        auto* column = new QVBoxLayout(page);
        column->addWidget(emptyState(title));
        return page;
    };
}

} // namespace

QList<TabBarModel> mainTabs()
{
    return {
        {QStringLiteral("澜川知策"), QStringLiteral("assets/icons/chat.svg"),
            [] { return static_cast<QWidget*>(new ProjectNoticePage); }},
        {QStringLiteral("项目看板"), QStringLiteral("assets/icons/board.svg"),
            [] { return static_cast<QWidget*>(new HomeProject); }},
        {QStringLiteral("个人中心"), QStringLiteral("assets/icons/user.svg"),
            [] { return static_cast<QWidget*>(new UcenterPage); }},
        // Never shown: the tab opens the help video instead.
        {QStringLiteral("新手教程"), QStringLiteral("assets/icons/tutorial.svg"),
            placeholder(QStringLiteral("个人中心"))},
    };
}
