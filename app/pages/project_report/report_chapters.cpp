// ProjectReportLogic: selecting a chapter, replaying its last amendment, inserting chat answers
// and saving the chapter's text a moment after the last change; asking before written chapters
// are replaced.
#include "pages/project_report/project_report_logic.h"

#include "components/markdown_editor/markdown_controller.h"
#include "framework/overlay.h"
#include "pages/project_report/report_chat_link.h"
#include "pages/project_report/report_overlays.h"
#include "services/file_write_api.h"
#include "utils/http/delayed_write.h"
#include "utils/http/pending_writes.h"

#include <QPointer>
#include <QTimer>
#include <qcorotimer.h>

namespace {

constexpr int kReplayDelayMs = 100;

} // namespace

void ProjectReportLogic::setSelected(ReportNodePtr node)
{
    selectedNode = node ? std::move(node) : std::make_shared<ReportNode>();
    update({QStringLiteral("leftView"), QStringLiteral("rightView"), QStringLiteral("centerView")});
}

void ProjectReportLogic::nodeClick(ReportNode* node)
{
    ReportNodePtr shared = node ? sharedNode(node) : nullptr;
    nodeClick(shared ? shared : std::make_shared<ReportNode>());
}

void ProjectReportLogic::nodeClick(ReportNodePtr node)
{
    if (!node)
        node = std::make_shared<ReportNode>();
    if (ReportChatLink* link = chat()) {
        link->showSandboxChange(false);
        if (link->isAnswering()) {
            Overlay::instance().showError(QStringLiteral("请等待当前对话完成"));
            return;
        }
        if (isAutoWriting)
            link->clearLogList();
    }
    if (!node->isLeaf()) {
        Overlay::instance().showError(QStringLiteral("该章节不支持编辑"));
        return;
    }
    saveEditsNow(); // what was typed belongs to the chapter it was typed in
    ++m_replayToken; // a replay still pending for the previous chapter is dropped
    setSelected(node);
    if (!editorController)
        return;
    const Json& position = node->task.position;
    if (position.is_array() && !position.empty())
        setBgColor(position);
    else
        showInEditor(node->task.answer);
}

void ProjectReportLogic::showInEditor(const QString& markdown)
{
    editorController->loadMarkdown(markdown);
    m_editorShown = editorController->getMarkdown();
    m_editorBehind = false;
}

void ProjectReportLogic::setBgColor(const Json& pieces)
{
    // Pieces are inserted at the start of the document, last first, so it ends in stored order.
    QList<QPair<int, QString>> reversed;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        const Json& piece = *it;
        if (!piece.is_array() || piece.size() < 2 || !piece[0].is_number_integer() || !piece[1].is_string())
            continue;
        reversed.push_back({piece[0].get<int>(), piece[1].get<QString>()});
    }
    const int token = ++m_replayToken;
    m_editorShown.reset(); // until the replay ran the editor shows no chapter
    QTimer::singleShot(kReplayDelayMs, this, [this, token, reversed] {
        if (token != m_replayToken || !editorController)
            return;
        for (int i = 0; i < reversed.size(); ++i)
            editorController->insertTypeText(reversed[i].first, reversed[i].second, i);
        m_editorShown = editorController->getMarkdown();
        m_editorBehind = false;
    });
    selectedNode->task.position = Json::array(); // replayed once; the next selection shows `answer`
    for (const ReportNodePtr& listed : nodeList)
        if (listed->task.id == selectedNode->task.id)
            listed->task.position = Json::array();
}

void ProjectReportLogic::doUpdateReportTask()
{
    // Only an edit is written back: the editor's text as loaded (or as a replayed amendment
    // shows it) is not the chapter's new text, and an editor showing a chapter older than the
    // server's last write of it must not write that back.
    if (!editorController || !m_editorShown || m_editorBehind)
        return;
    const QString answer = editorController->getMarkdown();
    if (answer == *m_editorShown)
        return;
    m_editorShown = answer;
    selectedNode->task.answer = answer;
    for (const ReportNodePtr& listed : nodeList)
        if (listed != selectedNode && listed->task.id == selectedNode->task.id)
            listed->task.answer = answer;
    const QString id = selectedNode->task.id;
    if (id.isEmpty())
        return;
    const QString source = selectedNode->task.source;
    saveTimer(id).call([this, id, answer, source] { updateReportTask(id, answer, source); });
}

DelayedWrite& ProjectReportLogic::saveTimer(const QString& id)
{
    DelayedWrite*& timer = m_saveTimers[id];
    if (!timer)
        timer = new DelayedWrite(std::chrono::milliseconds(kSaveDelayMs), this);
    return *timer;
}

void ProjectReportLogic::saveEditsNow()
{
    doUpdateReportTask(); // a change the editor has not reported yet
    for (DelayedWrite* timer : std::as_const(m_saveTimers))
        timer->flush();
}

QCoro::Task<bool> ProjectReportLogic::mayOverwrite(QStringList ids, QString question)
{
    const bool written = std::any_of(nodeList.cbegin(), nodeList.cend(), [&ids](const ReportNodePtr& node) {
        return node->children.empty() && !node->task.answer.trimmed().isEmpty()
            && (ids.isEmpty() || ids.contains(node->task.id));
    });
    if (!written)
        co_return true;
    if (askOverwrite)
        co_return co_await askOverwrite(question);
    co_return co_await report_overlays::confirmOverwrite(question);
}

void ProjectReportLogic::chapterWritten(const QString& id)
{
    if (DelayedWrite* timer = m_saveTimers.value(id))
        timer->cancel(); // its text is older than the server's
    if (selectedNode->task.id == id)
        m_editorBehind = true;
}

QCoro::Task<bool> ProjectReportLogic::updateReportTask(QString id, QString answer, QString source)
{
    if (id.isEmpty())
        co_return false;
    QPointer self(this);
    const PendingWrites::Guard underWay;
    ++m_chapterSavesUnderWay;
    bool saved = false;
    try {
        saved = co_await FileWriteAPI::editReportTask(answer, id, source);
    } catch (const std::exception&) { // shown by the client; the next change sends the text again
    }
    if (self && --m_chapterSavesUnderWay == 0)
        emit chapterSavesSettled();
    co_return saved;
}

QCoro::Task<void> ProjectReportLogic::insertEditor(QString text)
{
    if (!editorController)
        co_return;
    QPointer self(this);
    editorController->insertMarkdownAfterParagraph(text);
    doUpdateReportTask();
    update({QStringLiteral("centerView")});
    Overlay::instance().showToast(QStringLiteral("添加成功"));
    co_await QCoro::sleepFor(std::chrono::milliseconds(kReplayDelayMs));
    if (self)
        self->update({QStringLiteral("centerView")});
}
