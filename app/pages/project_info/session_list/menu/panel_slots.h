// Panels of other features that the side menus and the chat controls popup show: the project
// knowledge-base panel (KgCom), the materials and information page (ProjectNoticeMdPage) and the
// expert chat (ExpertChatView). A feature may set its factory; a slot without one shows a labelled
// placeholder.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace panel_slots {

enum class Panel {
    KnowledgeBase, // "kgCom": `changed` runs after each reload of the panel
    Materials, // "ProjectNoticeMdPage"
    ExpertChat, // "ExpertChatView"
};

using Factory = std::function<QWidget*(const QString& projectId, std::function<void()> changed, QWidget* parent)>;

void setFactory(Panel panel, Factory factory);
QWidget* make(Panel panel, const QString& projectId, std::function<void()> changed, QWidget* parent);

} // namespace panel_slots
