#include "pages/project_excel/project_excel_page.h"

#include "framework/registry.h"
#include "pages/project_excel/conversation_column.h"
#include "pages/project_excel/project_excel_controller.h"
#include "pages/project_excel/sheet_chat_view.h"
#include "pages/project_list/back_title_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ProjectExcelPage::ProjectExcelPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<ProjectExcelController>())
{
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<ProjectExcelController>());
    m_column = new ConversationColumn(m_controller);
    m_chat = new SheetChatView(m_controller);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_column);
    body->addWidget(m_chat, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("Excel助手")));
    column->addLayout(body, 1);
}
