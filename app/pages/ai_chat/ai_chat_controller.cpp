/*
 * Runs one conversation: it reads the route arguments, keeps the draft, follows the IM streams and
 * holds the message list. Live messages join at the newest end while the user is there and
 * otherwise wait in a cache. History comes in pages from the oldest shown message backwards, with
 * one load at a time and the rest waiting for its signal. Both ways drop messages already shown
 * and keep the time marks in step through m_lastTimeMark. Coroutines hold a QPointer to the
 * controller and check it after a wait before touching members, since the page can close
 * meanwhile.
 */
#include "pages/ai_chat/ai_chat_controller.h"

#include "components/drafts/composer_draft.h"
#include "components/drafts/im_draft_store.h"
#include "core/controller/im_controller.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "pages/project_notice/project_notice_controller.h"
#include "res/str_res.h"
#include "utils/event_bus.h"
#include "utils/get_im.h"
#include "utils/im_utils.h"
#include "utils/interval_do.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QCoroSignal>
#include <QTimer>

namespace {

QString aiChatText(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

// Text of nothing but spaces counts as empty; the single and group checks below rest on this.
bool aiChatFilled(const std::optional<QString>& text)
{
    return text && !text->trimmed().isEmpty();
}

// A call signal (custom data {"customType": 200..204}) that the page never lists.
bool isCallSignal(const Message& message)
{
    if (message.contentType.value_or(0) != MessageType::custom || !message.customElem || !message.customElem->data)
        return false;
    // With exceptions turned off, broken JSON gives a discarded value, which is no object, so such
    // a message stays in the list.
    const auto data = Json::parse(message.customElem->data->toStdString(), nullptr, false);
    if (!data.is_object())
        return false;
    const auto type = data.find("customType");
    if (type == data.end() || !type->is_number_integer())
        return false;
    // 200 and 204 are dropped; 199, 205 and the string "200" are kept.
    const auto value = type->get<qint64>();
    return value >= 200 && value <= 204;
}

QList<Message> withoutCallSignals(QList<Message> page)
{
    page.removeIf(isCallSignal);
    return page;
}

// A missing, non-boolean or false "showTime" all mean no mark.
bool hasTimeMark(const Message& message)
{
    const auto mark = message.exMap.find("showTime");
    return mark != message.exMap.end() && mark->is_boolean() && mark->get<bool>();
}

} // namespace

void AiChatInput::setText(const QString& text)
{
    // Setting the same text again emits nothing, so a listener that writes the text back cannot
    // start a loop.
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged(m_text);
}

void AiChatInput::reportFocus(bool focused)
{
    emit focusChanged(focused);
}

AiChatController::AiChatController(QObject* parent)
    : Controller(parent)
    , imLogic(getIm())
    , m_typingThrottle(std::make_unique<velmora_common::IntervalDo>())
{
}

AiChatController::~AiChatController() = default;

QString AiChatController::selfUserID() const
{
    // Before the IM login has finished there is no signed-in user yet.
    try {
        return Velmora::iMManager().userID();
    } catch (const std::logic_error&) {
        // An empty id then matches no real sender.
        return {};
    }
}

void AiChatController::onInit()
{
    // Text handed over by another page replaces the input; its line breaks are removed, which
    // joins the lines without a space.
    m_subscriptions.push_back(eventBus().onHandOver(this, [this](const BusModel2& message) {
        if (message.pageName == QStringLiteral("ai_chat"))
            inputCtrl.setText(QString(message.text).remove(u'\n'));
    }));
    recordInit();
    // Must come first: the draft, the admin check and the name and face below all read
    // conversationInfo.
    readArguments();
    keepDraft();
    if (userID() == QStringLiteral("admin"))
        markMsgRead();
    chatName = aiChatText(conversationInfo.showName);
    chatFaceURL = aiChatText(conversationInfo.faceURL);
    subscribeToStreams();
    m_connections.append(connect(&inputCtrl, &AiChatInput::textChanged, this, [this] {
        if (!m_showingDraft) // the stored draft coming back is no typing
            m_typingThrottle->run([this] { sendTypingMsg(QStringLiteral("yes")); });
    }));
    // Focus alone reports typing and losing it reports the end, whether or not text was entered;
    // gaining it also brings the newest message into view.
    m_connections.append(connect(&inputCtrl, &AiChatInput::focusChanged, this, [this](bool focused) {
        sendTypingMsg(focused ? QStringLiteral("yes") : QStringLiteral("no"));
        if (focused)
            scrollBottom();
    }));
}

// projectId stays unset when the route gives none; isCurrentChat treats unset and empty alike.
// conversationInfo is filled before showNoReply, which needs userID().
void AiChatController::readArguments()
{
    const RouteArguments arguments = Router::instance().arguments();
    conversationInfo = arguments.value(QStringLiteral("conversationInfo")).value<ConversationInfo>();
    if (arguments.contains(QStringLiteral("projectId")))
        projectId = arguments.value(QStringLiteral("projectId")).toString();
    pageType = arguments.value(QStringLiteral("type")).toString();
    showNoReply = arguments.value(QStringLiteral("page")).toString() == QStringLiteral("project_notice")
        && userID() != QStringLiteral("admin");
}

void AiChatController::keepDraft()
{
    if (conversationInfo.conversationID.isEmpty())
        return;
    // A conversation without a type is stored as 3 for a group and 1 otherwise.
    const qint64 sessionType = conversationInfo.conversationType.value_or(isGroupChat() ? 3 : 1);
    m_draft = new ComposerDraft(
        std::make_unique<ImDraftStore>(conversationInfo.conversationID, sessionType,
            isGroupChat() ? groupID() : userID(), projectId.value_or(QString())),
        [this](const QString& text) {
            // setText emits textChanged before it returns, so the flag is up just while the typing
            // listener in onInit hears of the stored draft.
            m_showingDraft = true;
            inputCtrl.setText(text);
            m_showingDraft = false;
        },
        this);
    connect(&inputCtrl, &AiChatInput::textChanged, m_draft, &ComposerDraft::changed);
}

// Subscriptions are collected in m_subscriptions so that onClose can cancel them. Without the IM
// logic the page gets no live updates.
void AiChatController::subscribeToStreams()
{
    if (!imLogic)
        return;
    m_subscriptions.push_back(
        imLogic->imSdkStatusSubject.listen(this, [this](IMSdkStatus status) { onImSdkStatus(status); }));
    // These two handlers are not among the subscriptions onClose cancels, which is why both
    // methods they call check isClosed() first.
    imLogic->setRecvNewMessageHandler(this, [this](const Message& message) { onRecvNewMessage(message); });
    imLogic->setRecvMessageRevokedHandler(this, [this](const RevokedInfo& info) { onRecvMessageRevoked(info); });
    // The group check comes first so that an empty id on both sides of a single chat does not
    // match.
    const auto ownGroup = [this](const std::optional<QString>& id) { return isGroupChat() && id == groupID(); };
    // Joining this group, or joining it again, while the page is open restores its state and
    // reloads its data.
    m_subscriptions.push_back(imLogic->joinedGroupAddedSubject.listen(this, [this](const GroupInfo& info) {
        if (isGroupChat() && info.groupID == groupID()) {
            inGroup = true;
            loadGroup();
        }
    }));
    m_subscriptions.push_back(imLogic->joinedGroupDeletedSubject.listen(this, [this](const GroupInfo& info) {
        if (isGroupChat() && info.groupID == groupID())
            leaveGroup();
    }));
    m_subscriptions.push_back(
        imLogic->groupMemberAddedSubject.listen(this, [this, ownGroup](const GroupMembersInfo& member) {
            if (ownGroup(member.groupID))
                putMemberInfo({member});
        }));
    m_subscriptions.push_back(
        imLogic->groupMemberDeletedSubject.listen(this, [this, ownGroup](const GroupMembersInfo& member) {
            // Someone else's departure does not end the chat; the user's own does.
            if (ownGroup(member.groupID) && member.userID == selfUserID())
                leaveGroup();
        }));
    m_subscriptions.push_back(
        imLogic->groupMemberInfoChangedSubject.listen(this, [this, ownGroup](const GroupMembersInfo& member) {
            if (ownGroup(member.groupID))
                putMemberInfo({member});
        }));
    // A missing member count becomes 0, and title() then shows the name alone.
    m_subscriptions.push_back(imLogic->groupInfoChangedSubject.listen(this, [this](const GroupInfo& info) {
        if (!isGroupChat() || info.groupID != groupID())
            return;
        chatName = aiChatText(info.groupName);
        chatFaceURL = aiChatText(info.faceURL);
        memberCount = info.memberCount.value_or(0);
    }));
    // A name or face that arrives after the page opened (the peer's profile came later).
    m_subscriptions.push_back(
        imLogic->conversationChangedSubject.listen(this, [this](const QList<ConversationInfo>& changed) {
            for (const ConversationInfo& conversation : changed) {
                // A blank name is skipped so that an incomplete update does not wipe the title.
                if (conversation.conversationID != conversationInfo.conversationID
                    || !aiChatFilled(conversation.showName))
                    continue;
                chatName = *conversation.showName;
                chatFaceURL = aiChatText(conversation.faceURL);
            }
        }));
    m_subscriptions.push_back(imLogic->friendInfoChangedSubject.listen(this, [this](const FriendInfo& info) {
        if (!isSingleChat() || info.userID != userID())
            return;
        chatName = info.getShowName();
        chatFaceURL = aiChatText(info.faceURL);
    }));
}

// A group chat learns here whether the user is still a member; the group's data is loaded when
// that is so.
void AiChatController::onReady()
{
    if (!isGroupChat())
        return;
    // The pointer is a parameter, not a capture: parameters are copied into the coroutine, while
    // captures would die with this temporary lambda at the first suspension. Nobody awaits the
    // task, so it has to catch its own errors.
    [](QPointer<AiChatController> self) -> QCoro::Task<void> {
        try {
            const bool joined = co_await Velmora::iMManager().groupManager.isJoinedGroup(self->groupID());
            if (!self)
                co_return;
            self->inGroup = joined;
            if (joined)
                co_await self->loadGroup();
        } catch (const std::exception& error) {
            logger::warning(QStringLiteral("群组状态读取失败: ") + log_mask::text(error.what()));
        }
    }(this);
}

void AiChatController::onClose()
{
    delete m_draft; // writes what it has pending
    for (auto& subscription : m_subscriptions)
        subscription.cancel();
    m_subscriptions.clear();
    // The input object lives on until the controller is destroyed, so without this a late focus or
    // text change would still send a typing status.
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
}

// Fetches the group first, then the user's own member entry, and checks after each wait that the
// controller is still there. A failure of the second keeps what the first brought.
QCoro::Task<void> AiChatController::loadGroup()
{
    QPointer self(this);
    const QString group = groupID();
    try {
        const QStringList groupIDs{group};
        const QList<GroupInfo> groups = co_await Velmora::iMManager().groupManager.getGroupsInfo(groupIDs);
        if (!self)
            co_return;
        // An empty answer clears the group and sets the count to 0.
        groupInfo = groups.isEmpty() ? std::nullopt : std::optional<GroupInfo>(groups.first());
        memberCount = groupInfo ? groupInfo->memberCount.value_or(0) : 0;
        const QStringList ownIDs{selfUserID()};
        const QList<GroupMembersInfo> own
            = co_await Velmora::iMManager().groupManager.getGroupMembersInfo(group, ownIDs);
        if (!self)
            co_return;
        if (!own.isEmpty())
            memberInfoMap.insert(selfUserID(), own.first());
        update();
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("群组信息读取失败: ") + log_mask::text(error.what()));
    }
}

// Entries without a user id or nickname are skipped. memberInfoMap keeps the real nickname of each
// entry taken.
void AiChatController::putMemberInfo(const QList<GroupMembersInfo>& members)
{
    for (const GroupMembersInfo& member : members) {
        if (!member.userID || !member.nickname)
            continue;
        atNameMap.insert(*member.userID, *member.nickname);
        memberInfoMap.insert(*member.userID, member);
    }
    refreshList();
    // Comes after the loop so that "you" overrides the user's own nickname if the loop has just
    // stored it.
    atNameMap.insert(selfUserID(), velmora_common::StrRes::you());
}

// The page stays open after leaving; the input is emptied and inGroup tells the view.
void AiChatController::leaveGroup()
{
    inGroup = false;
    inputCtrl.clear();
    update();
}

// An end of sync counts just after a start was seen, so a stray one reloads nothing. A failed sync
// drops the flag and leaves the shown messages as they are.
void AiChatController::onImSdkStatus(IMSdkStatus status)
{
    switch (status) {
    case IMSdkStatus::syncStart:
        syncing = true;
        break;
    case IMSdkStatus::syncEnded:
        if (syncing) {
            syncing = false;
            // Set before the load, as loadPage reads it at its start to decide on a fresh first
            // page.
            reloadAfterSync = true;
            onScrollToBottomLoad();
        }
        break;
    case IMSdkStatus::syncFailed:
        syncing = false;
        break;
    default:
        break;
    }
}

// ---- derived values ----

QString AiChatController::title() const
{
    // A group "Team" with 5 members shows as "Team(5)"; with a count still at 0 it shows as
    // "Team".
    if (!isSingleChat() && memberCount() > 0)
        return chatName() + u'(' + QString::number(memberCount()) + u')';
    return chatName();
}

bool AiChatController::isSingleChat() const
{
    return aiChatFilled(conversationInfo.userID);
}

bool AiChatController::isGroupChat() const
{
    return aiChatFilled(conversationInfo.groupID);
}

QString AiChatController::userID() const
{
    return aiChatText(conversationInfo.userID);
}

QString AiChatController::groupID() const
{
    return aiChatText(conversationInfo.groupID);
}

QString AiChatController::itemKey(const Message& message)
{
    return aiChatText(message.clientMsgID);
}

// Needs both the mark and a send time; otherwise the row gets no time line.
std::optional<QString> AiChatController::getShowTime(const Message& message) const
{
    if (!hasTimeMark(message) || !message.sendTime)
        return std::nullopt;
    return velmora_common::IMUtils::getChatTimeline(*message.sendTime);
}

// Read from the member map, so a new nickname also reaches messages sent under the old one. Gives
// nothing for a single chat or an unknown sender.
std::optional<QString> AiChatController::getNewestNickname(const Message& message) const
{
    if (isSingleChat())
        return std::nullopt;
    const auto member = memberInfoMap.constFind(aiChatText(message.sendID));
    return member == memberInfoMap.cend() ? std::nullopt : member->nickname;
}

std::optional<QString> AiChatController::getNewestFaceURL(const Message& message) const
{
    if (isSingleChat())
        return chatFaceURL();
    const auto member = memberInfoMap.constFind(aiChatText(message.sendID));
    return member == memberInfoMap.cend() ? std::nullopt : member->faceURL;
}

// ---- incoming messages ----

bool AiChatController::isCurrentChat(const Message& message) const
{
    const qint64 session = message.sessionType.value_or(0);
    if (session == 1 && isSingleChat()) {
        // Both directions count: what the peer sent, and what the user sent to that peer, perhaps
        // from another device.
        const bool ours = message.sendID == userID() || (message.sendID == selfUserID() && message.recvID == userID());
        if (!ours)
            return false;
        if (!projectId || projectId->isEmpty())
            return true;
        // In a project's chat the message has to name the same project in its extra JSON. Missing
        // or broken JSON, or a projectID that is not a string, keeps it out.
        const auto ex = Json::parse(aiChatText(message.ex).toStdString(), nullptr, false);
        if (!ex.is_object())
            return false;
        const auto project = ex.find("projectID");
        return project != ex.end() && project->is_string()
            && QString::fromStdString(project->get<std::string>()) == *projectId;
    }
    // Session types 2 and 3 are both matched by group id.
    return (session == 2 || session == 3) && isGroupChat() && message.groupID == groupID();
}

// Takes a live message in three steps: it must belong to this chat and be no typing notice, must
// be neither shown nor waiting, and then joins the list or the cache depending on the scroll
// position.
void AiChatController::onRecvNewMessage(const Message& message)
{
    if (isClosed())
        return;
    try {
        if (!isCurrentChat(message) || message.contentType.value_or(0) == MessageType::typing)
            return;
        const QString id = itemKey(message);
        const bool cached = std::any_of(newMessageCache.cbegin(), newMessageCache.cend(),
            [&](const Message& waiting) { return waiting.clientMsgID == message.clientMsgID; });
        if (messageList.rowOf(id) >= 0 || cached)
            return;
        const std::optional<int> offset = scrollOffset ? scrollOffset() : std::nullopt;
        if (!offset) {
            logger::warning(QStringLiteral("消息列表未就绪，丢弃新消息: ") + log_mask::text(id.toUtf8()));
            return;
        }
        // Away from the newest end the message waits, so the rows being read do not move;
        // onScrollToTop adds it later.
        if (*offset != 0) {
            newMessageCache.append(message);
            return;
        }
        appendNewest(message);
        scrollBottom();
    } catch (const std::exception& error) {
        logger::error(QStringLiteral("新消息处理失败: ") + log_mask::text(error.what()));
    }
}

// The message is not removed but replaced in its row by a revoke notice that carries the details
// as JSON; it keeps its client id, by which the row is found.
void AiChatController::onRecvMessageRevoked(const RevokedInfo& info)
{
    if (isClosed())
        return;
    const int row = messageList.rowOf(aiChatText(info.clientMsgID));
    if (row < 0)
        return;
    Message revoked = messageList.message(row);
    revoked.notificationElem = NotificationElem{QString::fromStdString(info.toJson().dump()), std::nullopt};
    revoked.contentType = MessageType::revokedNotification;
    messageList.replace(revoked);
}

void AiChatController::onScrollToTop()
{
    // The cache is emptied before the messages are added; appendNewest skips those that a history
    // page has brought in the meantime.
    const QList<Message> waiting = std::exchange(newMessageCache, {});
    for (const Message& message : waiting)
        appendNewest(message);
}

void AiChatController::scrollBottom()
{
    // Waits for the next turn of the event loop so that rows just added are taken in first. The
    // timer is bound to the controller and does not fire after its end.
    QTimer::singleShot(0, this, [this] {
        if (jumpToNewest)
            jumpToNewest();
    });
}

// Returns false for a message already listed, which leaves the list and the last time mark
// unchanged.
bool AiChatController::appendNewest(Message message)
{
    if (messageList.rowOf(itemKey(message)) >= 0)
        return false;
    // Marks the first message, and one sent more than 5 by this division after the last mark: a
    // gap of 300000 ms gives 5 and no mark, 360000 ms gives 6 and a mark. The gap runs from the
    // last marked message, not from the previous one.
    if (message.sendTime
        && (!m_lastTimeMark || (*message.sendTime - *m_lastTimeMark) / 60000 > 5 || messageList.rowCount() == 0)) {
        message.exMap["showTime"] = true;
        m_lastTimeMark = message.sendTime;
    }
    messageList.addNewest(message);
    return true;
}

// Adds older messages in front. The page must be oldest first and older than the rows shown, as it
// is joined to them without sorting.
void AiChatController::prependPage(QList<Message> page)
{
    QList<Message> fresh;
    for (Message& message : page)
        if (messageList.rowOf(itemKey(message)) < 0)
            fresh.append(std::move(message));
    if (fresh.isEmpty())
        return;
    // The marks are worked out over old and new rows together, since older rows in front can
    // change which of the shown ones carries a mark. If that fails, the messages are still added.
    QList<Message> all = fresh + messageList.oldestFirst();
    try {
        velmora_common::IMUtils::calChatTimeInterval(all);
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("时间标记计算失败: ") + log_mask::text(error.what()));
    }
    const qsizetype added = fresh.size();
    messageList.addOlder(all.mid(0, added));
    // After addOlder the list matches `all` index by index. With 20 added before 30 shown, rows 20
    // to 49 are compared, and those whose mark changed are replaced.
    for (qsizetype i = added; i < all.size(); ++i)
        if (hasTimeMark(all[i]) != hasTimeMark(messageList.oldestFirst().at(i)))
            messageList.replace(all[i]);
    // The newest mark in the list becomes the base for the next live message in appendNewest.
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        if (hasTimeMark(*it)) {
            m_lastTimeMark = it->sendTime;
            break;
        }
}

void AiChatController::refreshList()
{
    update({QStringLiteral("counter")});
}

// ---- history ----

QCoro::Task<bool> AiChatController::onScrollToBottomLoad()
{
    QPointer self(this);
    // A second caller starts no request of its own; it waits for the running load and gets that
    // load's result.
    if (m_loading) {
        const bool more = co_await qCoro(this, &AiChatController::historyLoaded);
        co_return more;
    }
    // Stays set until endLoad. After a short page that happens in mergeNextPage, later than this
    // method returns, so further calls wait for the merge. A path that missed endLoad would leave
    // them waiting for good.
    m_loading = true;
    const PageLoad load = co_await loadPage();
    if (!self)
        co_return false;
    // A short page: the list learns at once that no more is to come; the load ends once the next
    // page from the same start merged in.
    if (load.shortPage)
        mergeNextPage(load.start);
    else
        endLoad(load.more);
    co_return load.more;
}

void AiChatController::endLoad(bool more)
{
    // Cleared before the signal, so that a caller woken by it can start the next load at once.
    m_loading = false;
    emit historyLoaded(more);
}

// Whatever the next page from the same start holds that the short one lacks merges in, so no
// message between the two is skipped.
QCoro::Task<void> AiChatController::mergeNextPage(std::optional<Message> start)
{
    QPointer self(this);
    // The start is the one of the short page, but lastMinSeq has been moved on by that page.
    const std::optional<QList<Message>> next = co_await requestPage(start, lastMinSeq);
    if (!self)
        co_return;
    if (next)
        mergePage(withoutCallSignals(*next));
    // Also reached when the request failed, so the load ends in each case where the controller
    // still exists.
    endLoad(false);
}

// Failure, an empty page and a closed controller all come back as no page. lastMinSeq moves on
// just for a page with messages, so a failed request can be repeated from the same place.
QCoro::Task<std::optional<QList<Message>>> AiChatController::requestPage(
    std::optional<Message> start, std::optional<qint64> seq)
{
    QPointer self(this);
    try {
        const AdvancedMessage page = co_await Velmora::iMManager().messageManager.getAdvancedHistoryMessageList(
            conversationInfo.conversationID, start, kPageSize, seq);
        if (!self)
            co_return std::nullopt;
        if (!page.messageList || page.messageList->isEmpty())
            co_return std::nullopt;
        lastMinSeq = page.lastMinSeq;
        co_return QList<Message>(*page.messageList);
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("历史消息读取失败: ") + log_mask::text(error.what()));
        co_return std::nullopt;
    }
}

// Asks for the page before the oldest shown message, or for the newest page when the list is empty
// or has to be reloaded after a sync.
QCoro::Task<AiChatController::PageLoad> AiChatController::loadPage()
{
    QPointer self(this);
    const bool reload = reloadAfterSync;
    std::optional<Message> start;
    std::optional<qint64> seq;
    if (!reload && messageList.rowCount() > 0) {
        start = messageList.oldestFirst().first();
        seq = lastMinSeq;
    }
    std::optional<QList<Message>> page = co_await requestPage(start, seq);
    if (!self || !page)
        co_return PageLoad{};
    // The flag is cleared once the page has arrived, so a failed reload is tried again by the next
    // load and the old messages stay visible until then.
    if (reload) {
        reloadAfterSync = false;
        newMessageCache.clear();
        m_lastTimeMark.reset();
        // Must come before prependPage, which would otherwise drop the messages that are already
        // shown.
        messageList.reset({});
        prependPage(*page);
        scrollBottom();
        co_return PageLoad{.more = page->size() >= kPageSize};
    }
    const QList<Message> kept = withoutCallSignals(*page);
    prependPage(kept);
    // Counted without the call signals: a full page that loses one of them is short, and
    // mergeNextPage then asks once more.
    co_return PageLoad{
        .more = kept.size() >= kPageSize, .shortPage = !kept.isEmpty() && kept.size() < kPageSize, .start = start};
}

// Takes in a page that may overlap the list or fall between its messages. Messages shown already,
// or repeated within the page, are left out first.
void AiChatController::mergePage(const QList<Message>& page)
{
    QList<Message> fresh;
    for (const Message& message : page)
        if (messageList.rowOf(itemKey(message)) < 0 && !fresh.contains(message))
            fresh.append(message);
    if (fresh.isEmpty())
        return;
    const auto bySendTime
        = [](const Message& a, const Message& b) { return a.sendTime.value_or(0) < b.sendTime.value_or(0); };
    std::stable_sort(fresh.begin(), fresh.end(), bySendTime);
    const QList<Message>& shown = messageList.oldestFirst();
    // With the oldest shown message at 500, new ones ending at 500 simply go in front; new ones
    // ending at 700 force a new layout.
    if (shown.isEmpty() || !bySendTime(shown.first(), fresh.last())) {
        prependPage(fresh);
        return;
    }
    // Some fall between shown ones: the list is laid out again in time order, its time marks anew.
    QList<Message> all = shown + fresh;
    std::stable_sort(all.begin(), all.end(), bySendTime);
    for (Message& message : all)
        message.exMap.erase("showTime");
    m_lastTimeMark.reset();
    // `shown` refers to the list's own data, so the copy in `all` has to be made before this. With
    // the list empty, prependPage accepts every message and sets the time marks and m_lastTimeMark
    // again.
    messageList.reset({});
    prependPage(all);
}

// ---- read marks, selection, leaving ----

QCoro::Task<bool> AiChatController::markMsgRead()
{
    // With nothing unread no request is sent, and the answer is the same false as after a failure.
    if (conversationInfo.unreadCount <= 0)
        co_return false;
    try {
        co_await Velmora::iMManager().conversationManager.markConversationMessageAsRead(
            conversationInfo.conversationID);
        co_return true;
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("标记已读失败: ") + log_mask::text(error.what()));
        co_return false;
    }
}

// No text and empty text both close the toolbar.
void AiChatController::selectTextChange(const std::optional<QString>& text)
{
    selectedText = text.value_or(QString());
    if (selectedText.isEmpty())
        closeToolBar();
}

void AiChatController::changePosition(double x, double y)
{
    // Offsets the toolbar from the pointer: a position of 300, 200 puts it at left 180, top 180.
    toolbarLeft = x - 120;
    toolbarTop = y - 20;
}

// Returns whether the page was left. In multi-select mode the first call just ends that mode and
// gives false; the next one goes back. The notice list, if registered, is refreshed in both cases.
QCoro::Task<bool> AiChatController::exit()
{
    if (Registry::instance().isRegistered<ProjectNoticeController>())
        Registry::instance().find<ProjectNoticeController>()->getList();
    if (multiSelMode()) {
        closeMultiSelMode();
        co_return false;
    }
    Router::instance().back(QStringLiteral("{}"));
    co_return true;
}

QCoro::Task<void> AiChatController::onTapNoReply()
{
    QPointer self(this);
    // Awaited first, so the notice list that exit() reloads is asked for after the read mark was
    // sent. A failed mark does not stop the exit.
    co_await markMsgRead();
    if (self)
        co_await exit();
}

void AiChatController::sendTypingMsg(const QString& tip)
{
    if (!isSingleChat())
        return;
    // Both strings are parameters, so they live in the coroutine and the send can finish after the
    // controller is gone. A lost typing status is harmless and is logged at debug level.
    [](QString tip, QString user) -> QCoro::Task<void> {
        try {
            co_await Velmora::iMManager().messageManager.typingStatusUpdate(tip, user);
        } catch (const std::exception& error) {
            logger::debug(QStringLiteral("输入状态发送失败: ") + log_mask::text(error.what()));
        }
    }(tip, userID());
}
