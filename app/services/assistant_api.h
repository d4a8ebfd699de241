// The application server's operations behind a project's assistants: the spreadsheet assistant's
// conversations and export (ProjectExcelAPI), the project AI assistant (ProjectAiAPI), AI notices
// (AiNoticeAPI) and the AI workflows' keys and parameters (WorkflowKeyAPI). Stateless; a failed
// request ends an operation with ErrorEntity.
#pragma once

#include "model/assistant_models.h"
#include "utils/http/request_options.h"

#include <QByteArray>
#include <QCoroTask>

// None of these shows a toast or a busy indicator.
class ProjectExcelAPI {
public:
    // The project's conversations ("data.list"); an empty list on failure.
    static QCoro::Task<Json> getConversationList(QString projectId);
    // A conversation's messages; an empty list on failure.
    static QCoro::Task<Json> getHistory(QString conversationId, QString projectId);
    // A conversation named "新会话": the new conversation (an object with its "id") on code 0 or
    // 200, else null.
    static QCoro::Task<Json> createConversation(QString projectId);
    static QCoro::Task<bool> updateConversationName(QString id, QString name);
    static QCoro::Task<bool> deleteConversation(QString id);
    // {"id": the assistant message}: the spreadsheet file's bytes, with no envelope.
    static QCoro::Task<QByteArray> exportReport(Json map);
};

class ProjectAiAPI {
public:
    // {"project_id", "page", "size"}.
    static QCoro::Task<ProjectAiModal> list(Json map);
    // {"project_id"}: the assistant's task id ("data.task_id"); the empty text on failure.
    static QCoro::Task<QString> monitoring(Json map);
    // {"task_id", "input_data"}: the answer comes on the streamed request.
    static QCoro::Task<bool> sendMessage(Json map);
};

class AiNoticeAPI {
public:
    // {"project_id", "page", "size"}.
    static QCoro::Task<TaskClockModal> list(Json map);
    // {"id", "status": 2}.
    static QCoro::Task<bool> read(Json map);
    // {"id"}; "删除中..." (`delete` is a keyword).
    static QCoro::Task<bool> delete_(Json map);
};

class WorkflowKeyAPI {
public:
    // {"code": the workflow's code}: its entry, whose "key" is a secret; an empty object on failure.
    static QCoro::Task<Json> info(Json map);
    // {"key": the group's name}: the entries ("data.data"); an empty list on failure.
    static QCoro::Task<Json> list(Json map);
    // GET "/workflow/v1/parameters" with exactly `headers` and the query {"user"}: the decoded body,
    // with no envelope.
    static QCoro::Task<Json> workflowParameters(HeaderList headers, Json query);
};
