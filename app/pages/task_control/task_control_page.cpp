/*
 * Builds the page once around a shared controller and from then on redraws it on every controller
 * update. Each update runs rebuild(), which reads the title, load state, tasks and mode straight
 * from the controller, so the page keeps no task data of its own. User input goes the other way,
 * from the list, the rows and the add button to the controller.
 */
#include "pages/task_control/task_control_page.h"

#include "components/common/layout_utils.h"
#include "components/common/member_page.h"
#include "components/load_more/paged_rows.h"
#include "components/slide_row/slide_row.h"
#include "framework/registry.h"
#include "pages/task_control/right_menu.h"
#include "pages/task_control/task_control_controller.h"
#include "pages/task_control/task_row.h"
#include "pages/task_control/task_sheets.h"

#include <QPushButton>
#include <QVBoxLayout>

TaskControlPage::TaskControlPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<TaskControlController>())
    , m_menu(new RightMenu)
    , m_bar(new MemberTitleBar(QStringLiteral("taskControlBack"), m_menu))
    , m_rows(new PagedRows(QMargins(16, 0, 16, 0), 12))
{
    // The controller is created here only when the registry holds none; an existing one is reused
    // with its present state.
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<TaskControlController>());
    setObjectName(QStringLiteral("taskControlPage"));
    // This has to come before rebuild(), which appends the add button to layout().
    layOutMemberPage(this, m_bar, QStringLiteral("个人进行中任务"), m_rows);
    connect(m_rows->list(), &LoadMoreList::loadMore, m_controller, [this] { m_controller->onLoading(); });

    m_controller->watch(this, [this] { rebuild(); });
    // Draws what the controller already holds, without waiting for its first update.
    rebuild();
}

QString TaskControlPage::memberLine() const
{
    return m_bar->memberLine();
}

bool TaskControlPage::showsEmptyState() const
{
    return m_rows->showsEmptyState();
}

LoadMoreList* TaskControlPage::list() const
{
    return m_rows->list();
}

void TaskControlPage::rebuild()
{
    m_bar->setMember(m_controller->userName, m_controller->memberInfo);
    const auto& tasks = m_controller->taskModal.data;
    m_rows->showState(tasks.isEmpty(), m_controller->loadState, m_controller->fullPage());
    QVBoxLayout* rows = m_rows->rows();
    clearLayout(rows);
    // The list holds plain pointers to the rows just cleared, so it is emptied with them and
    // refilled in task order.
    m_rowViews.clear();
    for (const TaskDatum& task : tasks) {
        SlideRow* row = makeTaskRow(m_controller, task);
        rows->addWidget(row);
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
        // The null lets a later rebuild create the button again.
        m_add = nullptr;
    }
}
