// The report chat's controller: a conversation about the report's selected chapter on the chat
// engine (report_chat::config), its answer source (model chips, web search, one expert, no
// expert or several, stored per report), the automatic filter with its confirmation, the pushed
// progress of automatic writing, the preview pane and the knowledge drawer. Registered by type by
// the first of the view, the pane or the drawer that asks; the report page's route closes it.
#pragma once

#include "components/chat_engine/panel_chat_controller.h"
#include "model/project/report_task_model.h"
#include "pages/project_info/project_manager/load_model_choices.h"
#include "pages/project_report/report_chat_link.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QPointF>
#include <QPointer>
#include <QWidget>

namespace filewrite {

class ChatViewController : public PanelChatController, public ComposerModels {
    Q_OBJECT
public:
    explicit ChatViewController(QObject* parent = nullptr);

    // Bound by the view at every build (with `projectId`).
    ReportTaskModel reportTask; // the selected chapter (empty id: none)
    QString reportId;
    double leftWidth = 0; // the outline pane's width
    double centerWidth = 0; // the editor pane's width
    double rightWidth = 0; // this chat's width

    Json expertList = Json::array();
    QPointer<QWidget> overlayHost; // the window the filter's confirmation lies over (the view's)
    QString selectText;
    bool showToolBar = false;
    double toolBarLeft = 0;
    double toolBarTop = 0;

    // Takes the page's chapter, ids and pane widths; true when the chapter changed.
    bool bind(const ReportTaskModel& task, const QString& project, const QString& report, double left, double center);
    // The model choices stored for the report.
    void initModels();
    QCoro::Task<void> getModels();
    QCoro::Task<bool> getProjectMaterialUsed();
    // The chapter's conversation; nothing without a chapter.
    QCoro::Task<void> getReportChatList();
    QCoro::Task<bool> resetChat();

    QCoro::Task<void> sendMsg(SendMode mode, SendArgs args = {});
    // "自动撰写": the input becomes "自动撰写", the filter is switched on when it is not 1, then
    // the send with `guide` 1 goes out whatever the switch answered.
    QCoro::Task<void> autoWrite();
    // Switches the project's automatic filter (1 when `current` is not 1); true when saved.
    QCoro::Task<bool> autoFilterChange(qint64 current);
    // The automatic filter's confirmation at the chat's right edge.
    QCoro::Task<bool> showOverlayDialog();

    // The answer source.
    void expertChange(const QString& value);
    void openExpertChange(bool on);
    void model2Change(const QString& value);
    void clearOther(const QString& key);
    QCoro::Task<bool> switchExpertPost(QString expertId);
    void isOnlineChange(bool on);

    // The drawer and the pane exclude each other.
    void showRightDrawerChange(bool show);

    // The selection toolbar.
    void selectTextChange(const QString& text);
    void closeToolBar();
    // Opens the toolbar for a release at `windowPos` (window coordinates) over a selection.
    void changePosition(QPointF windowPos);

    // What the report page asks.
    bool isAnswering() { return engine().isAnswering(); }
    void showSandboxChange(bool open);
    void clearLogList();
    void stopAnswering();

protected:
    void onInit() override;
    void takeProjectInfo(const ProjectInfoModal& record) override;
    void takeExperts(const Json& list) override;
    void onBusMessage(const QString& name, const BusModel& message) override;

private:
    QCoro::Task<void> loadModelsAfterBinding();
    void applyAutoWrite(const Json& frame);
};

// The report page's side of the chat (ReportChatLink), registered beside the controller while
// the page shows it.
class ChatLink : public ReportChatLink {
public:
    explicit ChatLink(ChatViewController* chat)
        : m_chat(chat)
    {
    }

    bool isAnswering() const override { return m_chat && m_chat->isAnswering(); }
    void showSandboxChange(bool open) override
    {
        if (m_chat)
            m_chat->showSandboxChange(open);
    }
    void clearLogList() override
    {
        if (m_chat)
            m_chat->clearLogList();
    }
    void stopAnswering() override
    {
        if (m_chat)
            m_chat->stopAnswering();
    }

private:
    QPointer<ChatViewController> m_chat;
};

} // namespace filewrite
