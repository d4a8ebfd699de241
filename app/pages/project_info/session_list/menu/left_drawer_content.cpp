#include "pages/project_info/session_list/menu/left_drawer_content.h"

#include "framework/plain_label.h"
#include "pages/project_info/session_list/menu/menu_palette.h"
#include "pages/project_notice/project_notice_page_model.h"

#include <QLabel>
#include <QVBoxLayout>

LeftDrawerContent::LeftDrawerContent(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("leftDrawerContent"));
    setAttribute(Qt::WA_StyledBackground);
    const MenuPalette palette = MenuPalette::current();
    setStyleSheet(QStringLiteral("#leftDrawerContent { background: %1; border: 1px solid %2; border-left: none; }"
                                 "#drawerTitle { color: %3; }")
                      .arg(palette.panel, palette.divider, palette.primaryText));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* name = new PlainLabel(QStringLiteral("澜川知策"), this);
    name->setObjectName(QStringLiteral("drawerTitle"));
    name->setContentsMargins(16, 12, 16, 12);
    name->setStyleSheet(QStringLiteral("font-family: ui-sans-serif; font-size: 20px; font-weight: 500; "
                                       "letter-spacing: 1px; border-bottom: 1px solid %1;")
                            .arg(palette.divider));
    column->addWidget(name);
    column->addWidget(new ProjectNoticePageModel(this), 1);
}
