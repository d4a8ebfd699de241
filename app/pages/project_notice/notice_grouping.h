// The rules of the project conversation list: which conversations it keeps, how they and the AI
// assistant's notices form project groups, and what a row shows. Pure functions over values.
#pragma once

#include "model/project/ai_msg_list_modal.h"
#include "pages/project_notice/project_notice_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The kinds of AI rows (their `draftText`) and the avatars of the made rows (their `faceURL`).
inline const QString kTaskHistory = QStringLiteral("task_history");
inline const QString kTaskClock = QStringLiteral("task_clock");
inline const QString kAiAssistantFace = QStringLiteral("ai_assistant");
inline const QString kSystemFace = QStringLiteral("system");
inline const QString kSystemGroupName = QStringLiteral("系统消息");

// Project conversations and project group chats with unread messages, and the system account's
// conversation.
bool isNoticeConversation(const ConversationInfo& conversation);
bool isSystemConversation(const ConversationInfo& conversation);
bool isGroupConversation(const ConversationInfo& conversation);
bool isAiRow(const ConversationInfo& row);

// A conversation the list keeps, with the project it belongs to.
struct KeptConversation {
    ConversationInfo conversation;
    QString projectId;
};

// "AI助理-任务" from the first history item, then "AI助理-提醒" from the first clock item.
QList<ConversationInfo> aiRows(const AiMsgListModal& notices);
// The AI sheet's items of one kind (`kTaskHistory` or `kTaskClock`) from a project's notices.
QList<ConversationInfo> aiSheetItems(const AiMsgListModal& notices, const QString& kind);

// The groups of the kept conversations (in list order) and the AI notice list: each project's
// conversations under it, its AI rows above them, each system conversation in a "系统消息" group
// of its own; notices of projects without a kept conversation form groups of their own, in
// reverse order, after the first group without a project.
QList<ProjectNoticeModel> groupNotices(const QList<KeptConversation>& kept, QList<AiMsgListModal> notices);
// Moves the first "系统消息" group to the front; false when there is none.
bool moveSystemGroupToFront(QList<ProjectNoticeModel>& groups);
// The project ids of the groups that have one, in group order, repeats kept.
QStringList groupProjectIds(const QList<ProjectNoticeModel>& groups);
// Replaces each group's project by the first record with its id; the others keep theirs. Whether a
// group's name changed.
bool applyProjectRecords(QList<ProjectNoticeModel>& groups, const QList<ProjectInfoModal>& records);

// Local hours and minutes ("09:05"); empty without a send time.
QString noticeTime(const std::optional<qint64>& sendTimeMs);
// The latest message by its type: its text, "[图片]", "[语音]", "[视频]", "[文件]" or nothing.
QString noticePreview(const ConversationInfo& row);
