/*
 * Builds a static page whose one entry leads on to another route. The project id is taken from the
 * router's arguments at construction and kept until the entry is clicked, when it is handed to the
 * next route.
 */
#include "pages/project_info/project_set/project_set_page.h"

#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_list/back_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProjectSetPage::ProjectSetPage(QWidget* parent)
    : QWidget(parent)
    , m_projectId(Router::instance().arguments().value(QStringLiteral("project_id")).toString())
{
    setObjectName(QStringLiteral("projectSetPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BackTitleBar(QStringLiteral("项目设置"), this));
    auto* ground = new QWidget(this);
    ground->setObjectName(QStringLiteral("projectSetGround"));
    ground->setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the grey ground from spreading to the child widgets, which a bare rule
    // would do.
    ground->setStyleSheet(QStringLiteral("#projectSetGround{background:#F7F8FC;}"));
    auto* list = new QVBoxLayout(ground);
    list->setContentsMargins(10, 10, 10, 10);
    list->addWidget(_buildListItem(QStringLiteral("资料库")));
    list->addStretch(1);
    column->addWidget(ground, 1);
}

QWidget* ProjectSetPage::_buildListItem(const QString& title)
{
    // Created without a parent; adding it to the ground's layout gives it one.
    auto* item = new QPushButton;
    item->setObjectName(QStringLiteral("projectSetItem"));
    item->setMinimumHeight(50);
    item->setCursor(Qt::PointingHandCursor);
    item->setStyleSheet(QStringLiteral("QPushButton{background:white;border:none;border-bottom:1px solid #F7F8FC;"
                                       "text-align:left;padding:0 14px;font-size:16px;color:black;}"));
    item->setText(title);
    // The button draws its own left-aligned text, and this layout on top of it pushes the chevron
    // to the right edge.
    auto* line = new QHBoxLayout(item);
    line->addStretch(1);
    auto* chevron = new PlainLabel(QStringLiteral("›"), item);
    chevron->setStyleSheet(QStringLiteral("color:#8E9AB0;font-size:18px;"));
    line->addWidget(chevron);
    connect(item, &QPushButton::clicked, this, [this] {
        RouteArguments arguments;
        // An empty id is left out, so the next page sees no argument rather than a blank one.
        if (!m_projectId.isEmpty())
            arguments.insert(QStringLiteral("project_id"), m_projectId);
        Router::instance().toNamed(QStringLiteral("/project_kg"), arguments);
    });
    return item;
}
