/*
 * Chooses the widget for an expert's knowledge panel: the stored factory's when one is set,
 * otherwise KgCom's. The factory lives in a function-local static, and setting an empty one
 * restores KgCom's panel.
 */
#include "pages/ucenter/experts_set/expert_knowledge_panel.h"

#include "components/file_write/chat/components/kg_com/kg_com.h"

namespace {

ExpertKnowledgePanelFactory& knowledgePanelFactory()
{
    static ExpertKnowledgePanelFactory factory;
    return factory;
}

} // namespace

void setExpertKnowledgePanelFactory(ExpertKnowledgePanelFactory factory)
{
    knowledgePanelFactory() = std::move(factory);
}

QWidget* makeExpertKnowledgePanel(const QString& id, const QString& grant, bool outline)
{
    const auto& factory = knowledgePanelFactory();
    return factory ? factory(id, grant, outline) : KgCom::kgComOutlineExpert(id, grant, outline);
}
