#include "pages/ucenter/experts_set/expert_knowledge_panel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

ExpertKnowledgePanelFactory& knowledgePanelFactory()
{
    static ExpertKnowledgePanelFactory factory;
    return factory;
}

QWidget* knowledgePanelPlaceholder()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("expertKnowledgePlaceholder"));
    auto* column = new QVBoxLayout(panel);
    auto* heading = new QLabel(QStringLiteral("专家知识库"));
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    column->addWidget(heading);
    auto* note = new QLabel(QStringLiteral("知识库面板暂未开放"));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(QStringLiteral("color: #8E9AB0;"));
    column->addWidget(note, 1);
    return panel;
}

} // namespace

void setExpertKnowledgePanelFactory(ExpertKnowledgePanelFactory factory)
{
    knowledgePanelFactory() = std::move(factory);
}

QWidget* makeExpertKnowledgePanel(const QString& id, const QString& grant, bool outline)
{
    const auto& factory = knowledgePanelFactory();
    return factory ? factory(id, grant, outline) : knowledgePanelPlaceholder();
}
