// The workspace's right-hand popup (`ChatControlsPopup`): "项目知识库" with its close button, the
// session's creations ("创作内容"), the project knowledge-base panel and the composer's unsent
// attachments ("聊天框上传的内容"). A creation's tile opens its text, its title opens it in the
// preview pane (which closes the popup). Keeps nothing; rebuilt with the page.
#pragma once

#include "utils/json.h"
#include <QWidget>

class ProjectManagerController;
class QVBoxLayout;

class ChatControlsPopup : public QWidget {
    Q_OBJECT
public:
    explicit ChatControlsPopup(ProjectManagerController& controller, QWidget* parent = nullptr);

    // Rebuilds the two lists from the controller.
    void refresh();

private:
    QWidget* card(const QString& title, const QString& time, bool creation, const Json& record);
    void openCreation(const Json& record);

    ProjectManagerController& m_controller;
    QVBoxLayout* m_creations;
    QVBoxLayout* m_files;
};
