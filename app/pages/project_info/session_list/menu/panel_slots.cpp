#include "pages/project_info/session_list/menu/panel_slots.h"

#include "components/expert/chat/expert_chat_view.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "framework/plain_label.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"

#include <QLabel>
#include <QVBoxLayout>
#include <map>

namespace panel_slots {

namespace {

std::map<Panel, Factory>& panelFactories()
{
    static std::map<Panel, Factory> factories{
        {Panel::KnowledgeBase,
            [](const QString& projectId, std::function<void()> changed, QWidget* parent) -> QWidget* {
                return KgCom::kgCom(projectId, std::move(changed), parent);
            }},
        {Panel::Materials,
            [](const QString& projectId, std::function<void()>, QWidget* parent) -> QWidget* {
                return new ProjectNoticeMdPage(projectId, parent);
            }},
        {Panel::ExpertChat,
            [](const QString& projectId, std::function<void()>, QWidget* parent) -> QWidget* {
                return new ExpertChatView(projectId, parent);
            }},
    };
    return factories;
}

QWidget* panelPlaceholder(Panel panel, QWidget* parent)
{
    static const std::map<Panel, std::pair<const char*, const char*>> names{
        {Panel::KnowledgeBase, {"knowledgeBasePlaceholder", "项目知识库"}},
        {Panel::Materials, {"materialsPlaceholder", "项目资料与信息"}},
        {Panel::ExpertChat, {"expertChatPlaceholder", "AI专家"}},
    };
    const auto& [objectName, title] = names.at(panel);
    auto* box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    auto* column = new QVBoxLayout(box);
    auto* heading = plainLabel(QString::fromUtf8(title), box);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    column->addWidget(heading);
    auto* note = new PlainLabel(QStringLiteral("该面板暂未开放"), box);
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #8E9AB0;"));
    column->addWidget(note, 1);
    return box;
}

} // namespace

void setFactory(Panel panel, Factory factory)
{
    panelFactories()[panel] = std::move(factory);
}

QWidget* make(Panel panel, const QString& projectId, std::function<void()> changed, QWidget* parent)
{
    const auto it = panelFactories().find(panel);
    if (it == panelFactories().end() || !it->second)
        return panelPlaceholder(panel, parent);
    return it->second(
        projectId, changed ? std::move(changed) : [] {}, parent);
}

} // namespace panel_slots
