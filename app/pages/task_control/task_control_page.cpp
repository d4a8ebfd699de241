#include "pages/task_control/task_control_page.h"

#include "components/common/empty_state.h"
#include "components/common/icon_image.h"
#include "components/load_more/load_more_list.h"
#include "components/slide_row/slide_row.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/task_control/right_menu.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_row.h"
#include "pages/task_control/task_sheets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QLabel* taskPageText(const QString& sheet)
{
    auto* label = new QLabel;
    label->setStyleSheet(sheet);
    return label;
}

} // namespace

TaskControlPage::TaskControlPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<TaskControlController>())
    , m_name(taskPageText(QStringLiteral("font-weight: bold; color: black; font-size: 14px;")))
    , m_info(taskPageText(QStringLiteral("color: black; font-size: 10px;")))
    , m_menu(new RightMenu)
    , m_empty(emptyState())
{
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<TaskControlController>());
    setObjectName(QStringLiteral("taskControlPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#taskControlPage { background: #F2F5FA; }"));

    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(19, 0, 19, 0);
    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("taskControlBack"));
    back->setFlat(true);
    back->setFixedSize(28, 28);
    back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), Qt::black, 18));
    connect(back, &QPushButton::clicked, this, [] { Router::instance().back(); });
    barLine->addWidget(back);
    auto* member = new QVBoxLayout;
    member->setSpacing(2);
    member->addWidget(m_name);
    m_info->setMaximumWidth(600);
    member->addWidget(m_info);
    barLine->addLayout(member);
    barLine->addStretch(1);
    barLine->addWidget(m_menu);

    auto* rowsHolder = new QWidget;
    m_rows = new QVBoxLayout(rowsHolder);
    m_rows->setContentsMargins(16, 0, 16, 0);
    m_rows->setSpacing(12);
    m_list = new LoadMoreList(rowsHolder);
    m_list->setStyleSheet(QStringLiteral("QScrollArea, #loadMoreBody { background: transparent; }"));
    connect(m_list, &LoadMoreList::loadMore, m_controller, [this] { m_controller->onLoading(); });
    auto* states = new QWidget;
    m_states = new QStackedLayout(states);
    m_states->addWidget(m_empty);
    m_states->addWidget(m_list);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    auto* heading = taskPageText(QStringLiteral("font-weight: bold; color: black; font-size: 16px;"));
    heading->setText(QStringLiteral("个人进行中任务"));
    heading->setContentsMargins(19, 4, 19, 8);
    column->addWidget(heading);
    column->addWidget(states, 1);

    m_controller->watch(this, [this] { rebuild(); });
    rebuild();
}

QString TaskControlPage::memberLine() const
{
    return m_info->text();
}

bool TaskControlPage::showsEmptyState() const
{
    return m_states->currentWidget() == m_empty;
}

void TaskControlPage::rebuild()
{
    m_name->setText(m_controller->userName);
    const QString info = m_controller->memberInfo.isEmpty() ? QStringLiteral("--") : m_controller->memberInfo;
    m_info->setText(m_info->fontMetrics().elidedText(info, Qt::ElideRight, m_info->maximumWidth()));
    const auto& tasks = m_controller->taskModal.data;
    m_states->setCurrentWidget(tasks.isEmpty() ? m_empty : static_cast<QWidget*>(m_list));
    m_list->setFooter(m_controller->loadState, m_controller->fullPage());
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    m_rowViews.clear();
    for (const TaskDatum& task : tasks) {
        SlideRow* row = makeTaskRow(m_controller, task);
        m_rows->addWidget(row);
        m_rowViews.append(row);
    }
    // The mode is known once the controller started; the button follows it.
    const bool showAdd = !m_controller->isReadOnly();
    if (showAdd && !m_add) {
        m_add = new QPushButton(QStringLiteral("添加任务"));
        m_add->setObjectName(QStringLiteral("taskAddButton"));
        m_add->setFixedHeight(72); // 56 for the button, 16 below it
        m_add->setStyleSheet(QStringLiteral("QPushButton { background: #2578FF; color: white; border: none; "
                                            "border-radius: 8px; font-size: 16px; margin: 0 16px 16px 16px; }"));
        connect(m_add, &QPushButton::clicked, m_controller, [this] { showAddTaskSheet(m_controller); });
        layout()->addWidget(m_add);
    } else if (!showAdd && m_add) {
        delete m_add;
        m_add = nullptr;
    }
}
