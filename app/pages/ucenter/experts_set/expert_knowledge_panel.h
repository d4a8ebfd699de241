// The slot of an expert's knowledge-base panel in the "知识库配置" dialog: the expert face of the
// knowledge-layer panel (files and their processing, fed by the bus event "onAnyKgCom"), unless
// a factory was set (tests set one).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Builds the panel for an expert's id, the grant and whether it is an outline expert.
using ExpertKnowledgePanelFactory = std::function<QWidget*(const QString& id, const QString& grant, bool outline)>;

void setExpertKnowledgePanelFactory(ExpertKnowledgePanelFactory factory);
QWidget* makeExpertKnowledgePanel(const QString& id, const QString& grant, bool outline);
