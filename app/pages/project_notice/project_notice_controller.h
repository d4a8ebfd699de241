// The project conversation list's state: the IM conversations, grouped by project with the AI
// assistant's notices and kept current by the IM streams and the event bus. One instance in the
// registry, shared by the main tab and the workspace drawer; the views register it when absent.
#pragma once

#include "core/controller/im_sdk_status.h"
#include "framework/controller.h"
#include "framework/rx.h"
#include "model/project/ai_msg_list_modal.h"
#include "pages/project_notice/project_notice_model.h"

#include <QCoroTask>
#include <QHash>
#include <functional>

class ProjectNoticeController : public Controller {
    Q_OBJECT
public:
    explicit ProjectNoticeController(QObject* parent = nullptr);

    // The registered controller, registered now when there is none.
    static ProjectNoticeController* findOrPut();

    QList<ConversationInfo> conversationList;
    // The groups as shown, in display order.
    QList<ProjectNoticeModel> noticeList;
    Rx<IMSdkStatus> imSdkStatus{IMSdkStatus::connectionSucceeded};
    // The AI notices of the last grouping run; the AI sheet reads them.
    QList<AiMsgListModal> aiMsgList;

    // Reloads every conversation, then regroups.
    QCoro::Task<void> getList();
    // Regroups 50 ms after the last call.
    void _formatConversationList();
    // One grouping run; a newer run supersedes it at its next wait.
    QCoro::Task<void> getList2();
    QCoro::Task<QList<ProjectInfoModal>> getProjectInfoList(QStringList ids);
    void systemNotifyTop();
    QCoro::Task<void> markMsgRead(ConversationInfo conversation);
    // The AI items of the row's kind for the project; opens nothing when there are none.
    void showBottomSheet(const ConversationInfo& row, const QString& projectId);
    // New or changed conversations from the IM streams: replaced in place or put in front.
    void onChanged(const QList<ConversationInfo>& list);
    // Whether a load of the conversations has ended (answered or failed): until then an empty list
    // says nothing yet.
    bool hasLoaded() const { return m_loaded; }
    // A tap on a row of the group of `projectId`: the AI sheet or the project conversation.
    void openRow(const ConversationInfo& row, const QString& projectId);

protected:
    void onInit() override;
    void onReady() override;

private:
    void clearLists();

    std::function<void()> m_regroup;
    // The projects the server named so far: a regrouped list shows their names at once.
    QHash<QString, ProjectInfoModal> m_projectRecords;
    quint64 m_reload = 0;
    quint64 m_run = 0;
    // The latest load failed (IM not ready yet): the next "sync ended" loads again.
    bool m_loadFailed = false;
    bool m_loaded = false;
};
