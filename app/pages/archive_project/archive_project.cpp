#include "pages/archive_project/archive_project.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "components/load_more/paged_rows.h"
#include "components/slide_row/slide_row.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/archive_project/archive_project_controller.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/project_list/project_search_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 100;

} // namespace

ArchiveProject::ArchiveProject(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<ArchiveProjectController>())
    , m_search(new ProjectSearchBox(QStringLiteral("搜索项目")))
    , m_rows(new PagedRows(QMargins(0, 0, 0, 0), 0))
{
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<ArchiveProjectController>());
    setObjectName(QStringLiteral("archiveProject"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#archiveProject { background: %1; }").arg(currentTheme().colorScheme.background.name()));

    connect(m_search, &ProjectSearchBox::edited, m_controller, &PagedProjectController::setSearchText);
    connect(m_search, &ProjectSearchBox::submitted, this, [this](const QString& text) {
        m_controller->setSearchText(text);
        m_controller->initGetList();
    });
    connect(m_controller, &PagedProjectController::searchTextChanged, m_search->field(), &QLineEdit::setText);

    connect(m_rows->list(), &LoadMoreList::loadMore, m_controller, [this] { m_controller->onLoading(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("存档项目")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(m_search);
    body->addWidget(m_rows, 1);
    column->addLayout(body, 1);

    m_controller->watch(this, [this] { rebuild(); });
    rebuild();
}

LoadMoreList* ArchiveProject::list() const
{
    return m_rows->list();
}

bool ArchiveProject::showsEmptyState() const
{
    return m_rows->showsEmptyState();
}

void ArchiveProject::rebuild()
{
    const auto& rows = m_controller->projectModal.data;
    m_rows->showState(rows.isEmpty(), m_controller->loadState, m_controller->fullPage());
    QVBoxLayout* column = m_rows->rows();
    clearLayoutNow(column);
    for (const ProjectDatum& project : rows)
        column->addWidget(makeRow(project));
}

QWidget* ArchiveProject::makeRow(const ProjectDatum& project)
{
    const ThemeData& theme = currentTheme();
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("archiveCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#archiveCard { background: %1; border-radius: 10px; }")
                            .arg((project.isTop == 1 ? theme.canvasColor : theme.cardColor).name()));
    auto* row = new QHBoxLayout(card);
    // The four lines of text fill the 90-pixel card: no layout adds room of its own above or below.
    row->setContentsMargins(12, 4, 12, 4);

    const RouteArguments look{{"id", project.id}, {"title", project.name}, {"type", QStringLiteral("look")}};
    auto* assistant = new TapArea([look] { Router::instance().toNamed(QStringLiteral("/ai_assist"), look); });
    auto* assistantColumn = new QVBoxLayout(assistant);
    assistantColumn->setContentsMargins(0, 0, 0, 0);
    auto* badge = new PlainLabel(QStringLiteral("AI"));
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background: #2578FF; color: white; border-radius: 20px; font-weight: bold;"));
    assistantColumn->addWidget(badge, 0, Qt::AlignHCenter);
    auto* caption = new PlainLabel(QStringLiteral("AI帮管"));
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 10px;").arg(theme.secondaryTextColor.name()));
    assistantColumn->addWidget(caption, 0, Qt::AlignHCenter);
    row->addWidget(assistant);

    auto* body = new TapArea([look] { Router::instance().toNamed(QStringLiteral("/project_info"), look); });
    auto* texts = new QVBoxLayout(body);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* name = elidedLine(project.name, 14, true);
    name->setObjectName(QStringLiteral("projectName"));
    texts->addWidget(name);
    texts->addWidget(elidedLine(QStringLiteral("截止时间：") + project.endTime, 12, false));
    texts->addWidget(elidedLine(QStringLiteral("负责人：") + project.userName, 12, false));
    texts->addWidget(elidedLine(QStringLiteral("目前进展：") + project.progress, 12, false));
    row->addWidget(body, 1);
    auto* chevron = new PlainLabel(QStringLiteral("›"));
    chevron->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 20px;"));
    row->addWidget(chevron);

    QPointer<ArchiveProjectController> controller = m_controller;
    const QString id = project.id;
    auto act = [controller, id](const char* action) {
        return [controller, id, action] {
            if (controller)
                controller->menuSelected(QLatin1String(action), id);
        };
    };
    auto* slide = new SlideRow(card,
        {{QStringLiteral("放回原处"), QColor::fromRgba(0xB2257CFF), act("recover")},
            {QStringLiteral("删除"), kAlertColor, act("del")}},
        0.4);
    slide->setFixedHeight(90);
    auto* cell = new QWidget;
    cell->setFixedHeight(kRowHeight);
    auto* cellColumn = new QVBoxLayout(cell);
    cellColumn->setContentsMargins(0, 0, 0, 10);
    cellColumn->addWidget(slide);
    return cell;
}

void ArchiveProject::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}
