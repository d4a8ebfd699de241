/*
 * Keeps the notice list in step with the IM core, the event bus and the project server. getList
 * fetches the conversations and onChanged merges single changes; both end in the debounced
 * m_regroup, which runs getList2 to build the groups. Since these coroutines can overlap, m_reload
 * and m_run number their runs, and a run that finds a newer number after a wait leaves the members
 * alone. noticeList is published twice, first with the names known so far and again when fetched
 * records change one.
 */
#include "pages/project_notice/project_notice_controller.h"

#include "config/get_tags.h"
#include "core/controller/im_controller.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "pages/project_notice/ai_notice_sheet.h"
#include "pages/project_notice/conversation_project.h"
#include "pages/project_notice/notice_grouping.h"
#include "services/project_api.h"
#include "utils/event_bus.h"
#include "utils/get_im.h"
#include "utils/http/error_entity.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/rate_limit.h"

#include <QPointer>

namespace {

// What the log may hold of conversations: ids and unread counts, never message texts.
QString describe(const QList<ConversationInfo>& conversations)
{
    QStringList parts;
    for (const ConversationInfo& conversation : conversations)
        parts << QStringLiteral("%1(%2)").arg(conversation.conversationID).arg(conversation.unreadCount);
    return log_mask::text(parts.join(QLatin1Char(' ')).toUtf8());
}

} // namespace

ProjectNoticeController::ProjectNoticeController(QObject* parent)
    : Controller(parent)
    , m_regroup(slDebounce([this] { getList2(); }, 50, this))
{
}

ProjectNoticeController* ProjectNoticeController::findOrPut()
{
    Registry& registry = Registry::instance();
    if (auto* registered = registry.find<ProjectNoticeController>())
        return registered;
    return registry.put(std::make_unique<ProjectNoticeController>());
}

void ProjectNoticeController::onInit()
{
    // Without an IM controller only the event bus is listened to, and lists change just through
    // reloads.
    if (auto* im = getIm()) {
        // New and changed conversations take the same path, as onChanged itself tells whether it
        // already holds one.
        const auto changed = [this](const QList<ConversationInfo>& list) { onChanged(list); };
        im->newConversationSubject.listen(this, changed);
        im->conversationChangedSubject.listen(this, changed);
        im->imSdkStatusSubject.listen(this, [this](IMSdkStatus status) {
            logger::debug(QStringLiteral("imSdkStatusSubject:") + imSdkStatusText(status));
            imSdkStatus.set(status);
            // A load that failed before IM was ready is made again once it is.
            if (status == IMSdkStatus::syncEnded && m_loadFailed)
                getList();
        });
    }
    // Any message reloads, but the socket's state, which changes no list: while the server is
    // down a reload would only fail again.
    eventBus().on(this, [this](const BusModel& message) {
        if (message.name == QLatin1String("changeSocketConnectStatus"))
            return;
        clearLists();
        getList();
    });
}

void ProjectNoticeController::onReady()
{
    clearLists();
    getList();
}

void ProjectNoticeController::clearLists()
{
    conversationList.clear();
    noticeList.clear();
    aiMsgList.clear();
}

// The list shown stays until the new one is grouped: a reload (the way back from a chat) shows
// neither an empty list nor one without its project names.
QCoro::Task<void> ProjectNoticeController::getList()
{
    // Marks this load as the latest. If load 1 is still waiting when load 2 starts, load 1 comes
    // back to find m_reload at 2 and drops its result.
    const quint64 reload = ++m_reload;
    QPointer self(this);
    QList<ConversationInfo> list;
    try {
        list = co_await Velmora::iMManager().conversationManager.getAllConversationList();
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getList: ") + log_mask::text(error.what()));
        // self is tested first because the controller may be gone after the wait, and reading
        // m_reload would then touch freed memory. A failure still counts as loaded, and
        // m_loadFailed lets the syncEnded status start another try.
        if (self && reload == m_reload) {
            m_loadFailed = true;
            m_loaded = true;
            update();
        }
        co_return;
    }
    if (!self || reload != m_reload)
        co_return;
    m_loadFailed = false;
    m_loaded = true;
    conversationList = std::move(list);
    logger::debug(QStringLiteral("getList: ") + describe(conversationList));
    // No update here: the new conversations become visible only when getList2 has grouped them.
    _formatConversationList();
}

void ProjectNoticeController::_formatConversationList()
{
    m_regroup();
}

QCoro::Task<void> ProjectNoticeController::getList2()
{
    // Numbered apart from m_reload, as onChanged can start a regrouping without a reload.
    const quint64 run = ++m_run;
    QPointer self(this);
    QList<AiMsgListModal> notices;
    try {
        notices = co_await ProjectAPI::imList(Json::object());
    } catch (const ErrorEntity&) {
        // The HTTP client has shown the failure; the list goes on without AI rows.
    }
    if (!self || run != m_run)
        co_return;
    // Copied, because groupNotices takes notices over and uses them up, while showBottomSheet
    // needs the full lists later.
    aiMsgList = notices;

    const QList<ConversationInfo> conversations = conversationList;
    if (!conversations.isEmpty())
        logger::debug(QStringLiteral("getList2"));
    // A snapshot for the waits below: onChanged may alter conversationList meanwhile, and shown
    // must stay matched to projectIds by index.
    QList<ConversationInfo> shown;
    for (const ConversationInfo& conversation : conversations)
        if (isNoticeConversation(conversation))
            shown << conversation;
    QStringList projectIds;
    try {
        projectIds = co_await conversationProjectIds(shown);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("getList2: ") + log_mask::text(error.what()));
        // Leaves the groups shown before in place. No member is touched here, so the run need not
        // be checked.
        co_return;
    }
    if (!self || run != m_run)
        co_return;
    QList<KeptConversation> kept;
    for (qsizetype i = 0; i < shown.size(); ++i)
        kept << KeptConversation{shown[i], projectIds[i]};
    noticeList = groupNotices(kept, std::move(notices));
    // Records from earlier runs go in before the first update, so a known project does not flash
    // "--" while its record is fetched again.
    applyProjectRecords(noticeList, m_projectRecords.values());
    systemNotifyTop();

    const QStringList ids = groupProjectIds(noticeList);
    logger::debug(QStringLiteral("project ids: ") + log_mask::text(ids.join(QLatin1Char(',')).toUtf8()));
    const QList<ProjectInfoModal> records = co_await getProjectInfoList(ids);
    // Checked again after this wait too: a newer run may have replaced noticeList, and these
    // records belong to the old one.
    if (!self || run != m_run)
        co_return;
    for (const ProjectInfoModal& record : records)
        m_projectRecords.insert(record.id, record);
    // A second update is worth it only if a name changed; the groups were already shown by
    // systemNotifyTop.
    if (applyProjectRecords(noticeList, records))
        update();
}

QCoro::Task<QList<ProjectInfoModal>> ProjectNoticeController::getProjectInfoList(QStringList ids)
{
    Json body = {{"ids", Json::array()}};
    for (const QString& id : ids)
        body["ids"].push_back(id.toStdString());
    try {
        co_return co_await ProjectAPI::infoList(std::move(body));
    } catch (const ErrorEntity&) {
        // No records is an acceptable answer: the groups keep the names they have.
        co_return QList<ProjectInfoModal>();
    }
}

void ProjectNoticeController::systemNotifyTop()
{
    // The result is ignored because the regrouped list has to be shown whether or not it has a
    // system group.
    moveSystemGroupToFront(noticeList);
    update();
}

QCoro::Task<void> ProjectNoticeController::markMsgRead(ConversationInfo conversation)
{
    try {
        // Changes no list itself. The row goes once onChanged or a reload brings the conversation
        // with 0 unread, which isNoticeConversation then filters out.
        co_await Velmora::iMManager().conversationManager.markConversationMessageAsRead(conversation.conversationID);
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("markMsgRead: ") + log_mask::text(error.what()));
    }
}

void ProjectNoticeController::onChanged(const QList<ConversationInfo>& list)
{
    logger::debug(QStringLiteral("onChanged"));
    for (const ConversationInfo& conversation : list) {
        logger::debug(log_mask::text(conversation.conversationID.toUtf8()));
        // A held conversation is replaced where it stands; an unknown one goes to the front. Two
        // new ones arriving as A, B therefore end up as B, A.
        const auto held = std::find(conversationList.begin(), conversationList.end(), conversation);
        if (held != conversationList.end())
            *held = conversation;
        else
            conversationList.prepend(conversation);
    }
    _formatConversationList();
}

void ProjectNoticeController::showBottomSheet(const ConversationInfo& row, const QString& projectId)
{
    // The row stands for the first item only, so the items are looked up in aiMsgList by project,
    // and the kind in draftText picks tasks or reminders.
    const auto entry = std::find_if(
        aiMsgList.cbegin(), aiMsgList.cend(), [&](const AiMsgListModal& notices) { return notices.id == projectId; });
    const QList<ConversationInfo> items = entry == aiMsgList.cend()
        ? QList<ConversationInfo>()
        : aiSheetItems(*entry, row.draftText.value_or(QString()));
    // Also the case after clearLists, when a row may still be on screen but its notices are gone.
    if (items.isEmpty())
        return;
    // The builder holds copies, so a reload that replaces aiMsgList does not affect the sheet.
    Router::instance().bottomSheet([items, projectId] { return new AiNoticeSheet(items, projectId); },
        {.name = QStringLiteral("ai_notice_sheet"), .barrierColor = Qt::transparent, .maxHeightRatio = 0.7});
}

void ProjectNoticeController::openRow(const ConversationInfo& row, const QString& projectId)
{
    // Must come before the chat route: an AI row's conversationID is a task or reminder id and
    // names no IM conversation.
    if (isAiRow(row)) {
        showBottomSheet(row, projectId);
        return;
    }
    velmora_common::GetTags::createChatTag();
    logger::debug(QStringLiteral("项目ID：") + log_mask::text(projectId.toUtf8()));
    logger::debug(QStringLiteral("conversation: ") + log_mask::text(row.conversationID.toUtf8()));
    Router::instance().toNamed(QStringLiteral("/ai_chat"),
        {{QStringLiteral("projectId"), projectId}, {QStringLiteral("conversationInfo"), QVariant::fromValue(row)},
            {QStringLiteral("page"), QStringLiteral("project_notice")}});
}
