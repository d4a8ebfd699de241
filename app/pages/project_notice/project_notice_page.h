// The main window's first tab: the project conversation list as cards, one per project group,
// under the title "澜川知策". Registers the list's controller when absent and removes it when
// the page goes.
#pragma once

#include "pages/project_notice/project_notice_controller.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;
class QVBoxLayout;
struct ConversationInfo;
struct ProjectNoticeModel;

class ProjectNoticePage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNoticePage(QWidget* parent = nullptr);
    ~ProjectNoticePage() override;

    ProjectNoticeController* controller() const { return m_controller; }
    bool showsEmptyState() const;

private:
    void rebuild();
    QWidget* makeGroup(const ProjectNoticeModel& group);
    QWidget* makeRow(const ConversationInfo& row, const QString& projectId);

    QPointer<ProjectNoticeController> m_controller;
    QStackedLayout* m_states;
    QWidget* m_empty;
    QVBoxLayout* m_groups;
};
