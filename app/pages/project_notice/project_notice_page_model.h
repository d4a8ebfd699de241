// The project conversation list drawn compactly for the AI workspace's drawer: group headers,
// thin lines between rows and groups, a visible scroll bar. Shares the registered controller
// (registered now when absent) with the main tab.
#pragma once

#include "pages/project_notice/project_notice_controller.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
struct ConversationInfo;
struct ProjectNoticeModel;

class ProjectNoticePageModel : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNoticePageModel(QWidget* parent = nullptr);

    ProjectNoticeController* controller() const { return m_controller; }
    QScrollArea* scrollArea() const { return m_scroll; }

private:
    void rebuild();
    void addGroup(const ProjectNoticeModel& group);
    QWidget* makeRow(const ConversationInfo& row, const QString& projectId);

    QPointer<ProjectNoticeController> m_controller;
    QScrollArea* m_scroll;
    QStackedLayout* m_states;
    QVBoxLayout* m_rows;
};
