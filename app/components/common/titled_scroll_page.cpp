/*
 * Builds a page whose title bar stays put above a scrolling area. Of the two layouts returned,
 * widgets added to the list scroll, while those added to the column stay fixed below the area.
 */
#include "components/common/titled_scroll_page.h"

#include "pages/project_list/back_title_bar.h"

#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

TitledScrollPage layOutTitledScrollPage(
    QWidget* page, const QString& pageName, const QString& title, const QString& contentName)
{
    page->setObjectName(pageName);
    page->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(title));

    auto* content = new QWidget;
    content->setObjectName(contentName);
    auto* list = new QVBoxLayout(content);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the area's width instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    return {column, list};
}
