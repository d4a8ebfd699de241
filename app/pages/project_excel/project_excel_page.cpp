/*
 * Lays the conversation column and the chat side by side and decides which of them are visible.
 * placePanes() makes that decision from the page width and the toggle's checked state; it runs at
 * construction, on every resize and on every toggle. A change of the current conversation unchecks
 * the toggle, which brings a narrow page back to the chat.
 */
#include "pages/project_excel/project_excel_page.h"

#include "framework/plain_tool_tip.h"
#include "framework/registry.h"
#include "pages/project_excel/conversation_column.h"
#include "pages/project_excel/project_excel_controller.h"
#include "pages/project_excel/sheet_chat_view.h"
#include "pages/project_list/back_title_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

ProjectExcelPage::ProjectExcelPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<ProjectExcelController>())
{
    // A controller already registered is shared; otherwise the page registers one, and the
    // registry takes ownership.
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<ProjectExcelController>());
    m_column = new ConversationColumn(m_controller);
    m_chat = new SheetChatView(m_controller);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_column);
    body->addWidget(m_chat, 1);
    auto* bar = new BackTitleBar(QStringLiteral("Excel助手"));
    m_columnToggle = new QToolButton;
    m_columnToggle->setObjectName(QStringLiteral("conversationColumnToggle"));
    m_columnToggle->setText(QStringLiteral("☰"));
    m_columnToggle->setToolTip(plainToolTip(QStringLiteral("会话列表")));
    m_columnToggle->setCheckable(true);
    m_columnToggle->setAutoRaise(true);
    m_columnToggle->setCursor(Qt::PointingHandCursor);
    m_columnToggle->setStyleSheet(QStringLiteral("font-size: 18px;"));
    if (auto* grid = qobject_cast<QGridLayout*>(bar->layout()))
        grid->addWidget(m_columnToggle, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    connect(m_columnToggle, &QToolButton::toggled, this, &ProjectExcelPage::placePanes);
    // A conversation chosen in the column opens its chat.
    m_controller->excelId.listen(this, [this](const auto&) { m_columnToggle->setChecked(false); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Keeps the layout from imposing its own minimum size, which would count both panes and stop
    // the page from getting narrow enough to show one.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(bar);
    column->addLayout(body, 1);
    placePanes();
}

QSize ProjectExcelPage::minimumSizeHint() const
{
    // The height still comes from the layout; only the width is replaced.
    return {m_chat->minimumSizeHint().width(), QWidget::minimumSizeHint().height()};
}

void ProjectExcelPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanes();
}

void ProjectExcelPage::placePanes()
{
    // 280 + 280 = 560: at 560 pixels both panes are shown, at 559 only one.
    const bool oneAtATime = width() < kColumnWidth + kLeastChatWidth;
    m_columnToggle->setVisible(oneAtATime);
    const bool columnShown = !oneAtATime || m_columnToggle->isChecked();
    if (oneAtATime) {
        // Lifts the fixed width so that the column, shown alone, can fill the page.
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_column->setFixedWidth(kColumnWidth);
    }
    m_column->setVisible(columnShown);
    // On a narrow page exactly one pane is visible; on a wide one both are, whatever the toggle's
    // state.
    m_chat->setVisible(!oneAtATime || !columnShown);
}
