// The report-writing endpoints: a project's reports, a report's outline and its automatic
// writing, and the conversation logs of the writing view's chapter, expert and knowledge chats.
// Static operations; all but editReport and editReportTask take the body or query their caller built.
#pragma once

#include "model/project/report_task_model.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class FileWriteAPI {
public:
    // Reports
    static QCoro::Task<Json> getReportlist(Json query);
    // The new report's id as text; empty when the server refused.
    static QCoro::Task<QString> createReport(Json body);
    static QCoro::Task<bool> editReportTitle(Json body);
    static QCoro::Task<bool> shareReport(Json body);
    static QCoro::Task<bool> deleteReport(Json body);
    static QCoro::Task<bool> updateReportModel(Json body);
    static QCoro::Task<Json> dealUploadReport(Json body);
    // The exported document's download address; empty when the server refused.
    static QCoro::Task<QString> exportReport(Json query);

    // Outline and writing
    static QCoro::Task<Json> getReportTree(Json query);
    // Sends the whole outline, children nested.
    static QCoro::Task<bool> editReport(QList<ReportTaskModel> outline, QString reportId, QString projectId);
    static QCoro::Task<Json> getReportLog(Json query);
    static QCoro::Task<bool> editReportTask(QString answer, QString reportTaskId, QString source);
    static QCoro::Task<bool> autoWrite(Json body); // waits for the socket
    static QCoro::Task<bool> stopWrite(Json body); // waits for the socket

    // Chat logs of the writing view
    static QCoro::Task<Json> getReportChatList(Json query);
    static QCoro::Task<Json> switchHistoryList(Json body);
    static QCoro::Task<bool> resetChat(Json body);
    static QCoro::Task<Json> chatOrExpert(Json body);
    static QCoro::Task<Json> switchExpertPost(Json body);
    static QCoro::Task<Json> getExpertChatList(Json query);
    static QCoro::Task<Json> switchExpertHistoryList(Json body);
    static QCoro::Task<bool> resetExpertChat(Json body);
    // The external-information chat's messages; nothing when the request failed (shown already).
    static QCoro::Task<std::optional<Json>> getKgChatList(Json query);
    static QCoro::Task<std::optional<Json>> switchKgHistoryList(Json body);
    static QCoro::Task<bool> resetKgChat(Json body);
};
