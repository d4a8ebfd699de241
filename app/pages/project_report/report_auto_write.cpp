// ProjectReportLogic: automatic writing of the checked chapters and the progress the server
// pushes ("thread_auto_write_report" on the bus).
#include "pages/project_report/project_report_logic.h"

#include "framework/overlay.h"
#include "model/bus_model.h"
#include "pages/project_report/report_chat_link.h"
#include "services/file_write_api.h"

#include <QPointer>
#include <qcorosignal.h>

namespace {

// The ids must match those the page watches; a change of the writing state shows in all three
// panes.
const QStringList& allPanes()
{
    static const QStringList panes{
        QStringLiteral("leftView"), QStringLiteral("rightView"), QStringLiteral("centerView")};
    return panes;
}

// Ids may arrive as text or as integers: 42 and "42" both give "42", so they compare equal to the
// stored strings. Anything else, a missing id included, gives an empty string.
QString idText(const Json& value)
{
    if (value.is_string())
        return value.get<QString>();
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    return {};
}

} // namespace

QCoro::Task<void> ProjectReportLogic::autoWrite()
{
    if (reportTaskIds.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("最少选择一个章节"));
        co_return;
    }
    QPointer self(this);
    const bool overwrite = co_await mayOverwrite(reportTaskIds, QStringLiteral("自动撰写将覆盖已撰写的章节内容，"));
    // The question may stay open for a while, so the page may have closed or writing may have
    // begun in the meantime; both are checked again after it.
    if (!overwrite || !self || isAutoWriting)
        co_return;
    Json ids = Json::array();
    for (const QString& id : std::as_const(reportTaskIds))
        ids.push_back(id);
    Json body{{"report_task_ids", ids}, {"report_id", reportId}, {"project_id", projectId}};
    // Must come before the selection is cleared: saveEditsNow writes the editor's text to the
    // selected node, and with the empty node selected the last edit would miss its chapter.
    saveEditsNow();
    setSelected(std::make_shared<ReportNode>());
    // Set before nodeClick, which clears the chat's log list only while automatic writing is on.
    isAutoWriting = true;
    canStopWrite = true;
    update(allPanes());
    if (ReportNode* first = report_tree::getNodeById(nodeTree, reportTaskIds.first());
        first && first->task.id != selectedNode->task.id)
        nodeClick(first);
    // The server writes only after the saves sent before have landed: none can overwrite it.
    while (m_chapterSavesUnderWay > 0) {
        // The loop checks the count again after the signal, because another save may have started
        // before this coroutine resumes.
        co_await qCoro(this, &ProjectReportLogic::chapterSavesSettled);
        if (!self)
            co_return;
    }
    bool started = false;
    try {
        started = co_await FileWriteAPI::autoWrite(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    update({QStringLiteral("leftView")});
    // A refusal and a failed request both end here and undo the flags set above.
    if (!started) {
        isAutoWriting = false;
        canStopWrite = false;
        update(allPanes());
    }
}

QCoro::Task<void> ProjectReportLogic::stopWrite()
{
    if (!canStopWrite)
        co_return;
    QPointer self(this);
    bool stopped = false;
    try {
        Json body{{"report_id", reportId}};
        stopped = co_await FileWriteAPI::stopWrite(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self || !stopped)
        co_return;
    Overlay::instance().showToast(QStringLiteral("自动撰写已停止,请等待当前章节撰写完成"));
    // Only the stop button's flag is cleared. isAutoWriting stays on until the server reports the
    // end or an error, since the current chapter is still being written.
    canStopWrite = false;
    update({QStringLiteral("leftView")});
}

void ProjectReportLogic::onBus(const BusModel& message)
{
    if (message.name.value_or(QString()) != QLatin1String("thread_auto_write_report"))
        return;
    const auto frame = message.json();
    if (frame && frame->is_object())
        applyAutoWriteEvent(*frame);
}

void ProjectReportLogic::applyAutoWriteEvent(const Json& frame)
{
    // When "data" is missing or no object, an empty object stands in, and the lookups below fall
    // back to their defaults.
    const Json& data = frame.contains("data") && frame["data"].is_object() ? frame["data"] : Json::object();
    // The bus also carries progress of other reports; a frame counts only if both ids match this
    // page.
    if (idText(data.value("project_id", Json())) != projectId || idText(data.value("report_id", Json())) != reportId)
        return;
    const Json event = frame.value("event", Json());
    const QString kind = event.is_string() ? event.get<QString>() : QString();
    const Json content = data.value("content", Json());
    const QString contentText = content.is_string() ? content.get<QString>() : QString();
    if (kind == QLatin1String("error")) {
        Overlay::instance().showToast(contentText);
        // Cleared before nodeClick here, so the chat's log list is kept after an error; at
        // "all_end" the order is reversed and the list is cleared.
        isAutoWriting = false;
        canStopWrite = false;
        if (ReportChatLink* link = chat())
            link->stopAnswering();
        update(allPanes());
        nodeClick(std::make_shared<ReportNode>());
        return;
    }
    const QString chapterId = idText(data.value("report_task_id", Json()));
    ReportNode* chapter = report_tree::getNodeById(nodeTree, chapterId);
    // The selection follows the chapter the server is working on. Events for the chapter already
    // selected do not load it again.
    if (chapter && chapter->task.id != selectedNode->task.id)
        nodeClick(chapter);
    if (kind == QLatin1String("chapter_end") && chapter) {
        const Json inner = data.value("data", Json::object());
        const Json text = inner.is_object() ? inner.value("content", Json()) : Json();
        if (text.is_string()) {
            chapter->task.answer = text.get<QString>();
            // Drops a waiting save of older text and, if this chapter is selected, marks the
            // editor as behind so that its text is not written back over the new answer.
            chapterWritten(chapter->task.id);
        }
        update({QStringLiteral("leftView")});
    }
    if (kind == QLatin1String("all_end")) {
        Overlay::instance().showToast(contentText);
        if (ReportChatLink* link = chat())
            link->stopAnswering(); // first, so that the chat lets the selection go
        nodeClick(std::make_shared<ReportNode>());
        isAutoWriting = false;
        canStopWrite = false;
    } else {
        // Any other event of this report means writing is under way, even if this page did not
        // start it.
        isAutoWriting = true;
    }
    update(allPanes());
}
