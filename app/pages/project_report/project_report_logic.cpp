// ProjectReportLogic: start-up, the outline tree and its edits, the outline save and the panes.
#include "pages/project_report/project_report_logic.h"

#include "components/markdown_editor/markdown_controller.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_report/report_chat_link.h"
#include "services/file_write_api.h"
#include "services/login_api.h"
#include "utils/event_bus.h"
#include "utils/http/pending_writes.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/stream/stream_reply.h"

#include <QPointer>
#include <qcorosignal.h>

ProjectReportLogic::ProjectReportLogic() = default;

ProjectReportLogic::~ProjectReportLogic() = default;

void ProjectReportLogic::onInit()
{
    // Without a "num" in the form the text becomes "5".
    wordCountText = QString::number(outlineForm.value("num", 5));
    m_eventBusExample = eventBus().on(this, [this](const BusModel& message) { onBus(message); });
    connect(&PendingWrites::instance(), &PendingWrites::flushRequested, this, &ProjectReportLogic::saveEditsNow);
    // The ids have to be read before reportDataInit(), whose first request carries reportId.
    const RouteArguments arguments = Router::instance().arguments();
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    reportId = arguments.value(QStringLiteral("report_id")).toString();
    auto& registry = Registry::instance();
    editorController = registry.find<MarkdownController>(QString::fromLatin1(kEditorTag));
    if (!editorController)
        editorController = registry.put(std::make_unique<MarkdownController>(QString::fromLatin1(kEditorTag)),
            {.tag = QString::fromLatin1(kEditorTag)});
    // The registry holds the editor controller, which can therefore outlive this object; the guard
    // covers that, and onClose() puts an idle callback in place of this one.
    editorController->onEditChange = [self = QPointer(this)] {
        if (self)
            self->doUpdateReportTask();
    };
    // Not awaited: the task runs on by itself, and onInit() returns without waiting for the
    // outline.
    reportDataInit();
    getOutlineExperts();
}

void ProjectReportLogic::onClose()
{
    m_eventBusExample.cancel();
    // Pending edits are saved while the editor is still connected and before the streams are
    // stopped.
    saveEditsNow();
    if (m_outlineStream)
        m_outlineStream->abort();
    if (m_pointsStream)
        m_pointsStream->abort();
    // An empty lambda rather than an empty function, so that the editor can still call it.
    if (editorController)
        editorController->onEditChange = [] {};
}

ReportChatLink* ProjectReportLogic::chat() const
{
    return Registry::instance().find<ReportChatLink>();
}

QCoro::Task<void> ProjectReportLogic::reportDataInit()
{
    QPointer self(this);
    // getReportTree() deals with its own failures, so the log is loaded even when the outline
    // could not be.
    co_await getReportTree();
    if (self)
        co_await getReportLog();
}

QCoro::Task<void> ProjectReportLogic::getReportTree(bool showLoading)
{
    QPointer self(this);
    // Numbers the loads so that only the latest one counts: if load 2 starts while load 1 waits,
    // the answer to 1 finds the counter at 2 and is dropped, whichever comes first.
    const int load = ++m_treeLoads;
    if (showLoading)
        Overlay::instance().showLoading(QStringLiteral("加载中..."), Overlay::Mask::Dark);
    // Stays null when the request throws, which the is_object() test below treats as a failed
    // load.
    Json tree;
    try {
        Json query{{"report_id", reportId}};
        tree = co_await FileWriteAPI::getReportTree(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    // Comes before the test for a newer load, so that an outdated load also closes the overlay it
    // opened.
    if (showLoading)
        Overlay::instance().dismiss();
    if (load != m_treeLoads || !tree.is_object() || tree.empty())
        co_return; // a newer load answers, or this one failed: the outline stays
    // Parsed into a local list first, so an error leaves the current outline untouched. An answer
    // without "list" gives an empty outline.
    ReportNodeList loaded;
    try {
        loaded = report_tree::fromJson(tree.value("list", Json::array()));
    } catch (const std::exception& error) {
        logger::error(QStringLiteral("大纲解析失败: ") + log_mask::text(error.what()));
        Overlay::instance().showError(QStringLiteral("大纲数据有误"));
        co_return;
    }
    const Json title = tree.value("title", Json());
    reportInfo["title"] = title.is_string() ? title.get<QString>() : QString();
    nodeList = std::move(loaded);
    relink();
    update();
}

// Derives the tree and the checked ids from the flat nodeList. It has to follow each change to
// that list, before the outline is drawn or saved.
void ProjectReportLogic::relink()
{
    nodeTree = ReportListToTreeUtil::listToTree(nodeList);
    reportTaskIds = report_tree::getCheckedIds(nodeTree);
}

void ProjectReportLogic::updateCheckedIds()
{
    reportTaskIds = report_tree::getCheckedIds(nodeTree);
    update({QStringLiteral("leftView")});
}

// Compares addresses, not ids: a node from before a reload gives nullptr even if the new list has
// one with the same id.
ReportNodePtr ProjectReportLogic::sharedNode(const ReportNode* node) const
{
    for (const ReportNodePtr& listed : nodeList)
        if (listed.get() == node)
            return listed;
    return nullptr;
}

// Saves the whole outline, one request at a time, and merges edits made meanwhile. If edits 2 and
// 3 come while 1 is being saved, 2 sees that it is no longer the newest and keeps waiting, 3 sends
// the outline with both changes, and 2 then returns the result of 3.
QCoro::Task<bool> ProjectReportLogic::updateReport()
{
    QPointer self(this);
    const quint64 mine = ++m_outlineEdition;
    for (;;) {
        if (m_savedEdition >= mine)
            co_return m_lastSaveOk; // a newer outline carried this edit
        // Only the newest edit may send, and only when no save is running, so an older outline
        // cannot overtake a newer one.
        if (!m_outlineSaving && mine == m_outlineEdition)
            break;
        co_await qCoro(this, &ProjectReportLogic::outlineSaved);
        if (!self)
            co_return false;
    }
    m_outlineSaving = true;
    bool saved = false;
    try {
        saved = co_await FileWriteAPI::editReport(report_tree::nested(nodeTree), reportId, projectId);
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return false;
    // The three fields are set before the signal because the waiting calls read them when they
    // wake. A failed save also counts as done, so those it covered return false instead of waiting
    // on.
    m_outlineSaving = false;
    m_savedEdition = mine;
    m_lastSaveOk = saved;
    emit outlineSaved();
    co_return saved;
}

namespace {

// After a node edit: a refused save reloads the server's outline; a saved one refreshes the page.
QCoro::Task<bool> finishReportEdit(QPointer<ProjectReportLogic> logic, bool saved)
{
    if (!logic)
        co_return false;
    if (!saved) {
        // The reload is what undoes the refused edit, by replacing the local nodes; if it fails
        // too, the edited outline stays.
        co_await logic->getReportTree(false);
        co_return false;
    }
    logic->update();
    co_return true;
}

} // namespace

QCoro::Task<bool> ProjectReportLogic::addReportNode()
{
    QPointer self(this);
    // Both values are copied before the first wait, as the menu node and the text may change while
    // the number is fetched.
    const QString parentCode = menuNode->task.code;
    const QString name = addNodeText;
    QString sn;
    try {
        Json query{{"prefix", ""}};
        sn = co_await BaseAPI::getSn(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    // Nothing has been changed yet at this point, so no reload is needed.
    if (!self || sn.isEmpty())
        co_return false;
    // The fetched number serves as both code and id; the parent's code in pcode places the node in
    // the tree, so it can go at the end of the flat list.
    nodeList.push_back(std::make_shared<ReportNode>(
        ReportNode{ReportTaskModel{.code = sn, .id = sn, .pcode = parentCode, .question = name}, {}}));
    relink();
    const bool saved = co_await updateReport();
    co_return co_await finishReportEdit(self, saved);
}

QCoro::Task<bool> ProjectReportLogic::editReportNode()
{
    QPointer self(this);
    bool found = false;
    // Looked up by id rather than written through menuNode, which may date from before a reload
    // that replaced the nodes.
    for (const ReportNodePtr& node : nodeList)
        if (node->task.id == menuNode->task.id) {
            node->task.question = editNodeText;
            found = true;
            break;
        }
    if (!found)
        co_return false;
    relink();
    const bool saved = co_await updateReport();
    co_return co_await finishReportEdit(self, saved);
}

QCoro::Task<bool> ProjectReportLogic::editReportNodePrompt(QString text)
{
    QPointer self(this);
    bool found = false;
    for (const ReportNodePtr& node : nodeList)
        if (node->task.id == menuNode->task.id) {
            node->task.prompt = text;
            found = true;
            break;
        }
    if (!found)
        co_return false;
    relink();
    Overlay::instance().showLoading(QStringLiteral("正在编辑..."));
    const bool saved = co_await updateReport();
    if (!self)
        co_return false;
    if (saved) {
        Overlay::instance().dismiss();
        Overlay::instance().showToast(QStringLiteral("编辑成功"));
    }
    co_return co_await finishReportEdit(self, saved);
}

QCoro::Task<bool> ProjectReportLogic::delReportNode()
{
    QPointer self(this);
    const ReportNodeList removed = report_tree::removeSubtree(nodeList, menuNode->task.code);
    if (removed.empty())
        co_return false;
    // The selected node may lie anywhere below the deleted one, so it is compared with each
    // removed node.
    for (const ReportNodePtr& node : removed)
        if (!selectedNode->task.id.isEmpty() && node->task.id == selectedNode->task.id) {
            // Has to run while the removed node is still the selected one. The selection then
            // becomes an empty node, not null, so selectedNode->task stays readable.
            saveEditsNow();
            setSelected(std::make_shared<ReportNode>());
            showInEditor(QString());
            break;
        }
    relink();
    const bool saved = co_await updateReport();
    co_return co_await finishReportEdit(self, saved);
}

// Sets the widths without an update(), unlike the methods below, so the caller has to see to the
// drawing.
void ProjectReportLogic::layoutWidths(double available)
{
    widths = PaneWidths::defaults(available);
}

void ProjectReportLogic::leftWidthOC(double available)
{
    widths.toggleLeft(available);
    update({QStringLiteral("leftView"), QStringLiteral("centerView"), QStringLiteral("rightView")});
}

void ProjectReportLogic::centerWidthOC(double available)
{
    widths.toggleCenter(available);
    update({QStringLiteral("centerView"), QStringLiteral("rightView")});
}

void ProjectReportLogic::leftWidthChange(double outline, double editor)
{
    // A drag that dragLeft() does not accept causes no redraw. An accepted one refreshes all three
    // panes, while the right handle leaves the outline alone.
    if (widths.dragLeft(outline, editor))
        update({QStringLiteral("leftView"), QStringLiteral("centerView"), QStringLiteral("rightView")});
}

void ProjectReportLogic::rightWidthChange(double editor, double chat)
{
    if (widths.dragRight(editor, chat))
        update({QStringLiteral("centerView"), QStringLiteral("rightView")});
}

void ProjectReportLogic::panLeftHandller(bool flag)
{
    leftHandleDragging = flag;
    update({QStringLiteral("leftHandllerView")});
}

void ProjectReportLogic::panRightHandller(bool flag)
{
    rightHandleDragging = flag;
    update({QStringLiteral("rightHandllerView")});
}

void ProjectReportLogic::changeLeftHandller(bool flag)
{
    leftHandleHover = flag;
    update({QStringLiteral("leftHandllerView")});
}

void ProjectReportLogic::changeRightHandller(bool flag)
{
    rightHandleHover = flag;
    update({QStringLiteral("rightHandllerView")});
}

void ProjectReportLogic::changeAnimation()
{
    // Each end flips between 0 and 0.8 on its own: a pulse from 0 to 0.8 becomes one from 0.8 to
    // 0, and the next call turns it back.
    pulseBegin = pulseBegin != 0 ? 0 : 0.8;
    pulseEnd = pulseEnd != 0 ? 0 : 0.8;
    update({QStringLiteral("leftView")});
}
