// The conversation list's rules on plain values: which conversations it keeps, how groups form
// and in which order, and what a row shows.
#include "pages/project_notice/notice_grouping.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

ConversationInfo conversation(const QString& id, const QString& userID, qint64 unread)
{
    ConversationInfo row;
    row.conversationID = id;
    row.userID = userID;
    row.unreadCount = unread;
    return row;
}

AiMsgListModal notices(const QString& id, const QString& name, int histories, int clocks)
{
    AiMsgListModal entry;
    entry.id = id;
    entry.name = name;
    for (int i = 0; i < histories; ++i)
        entry.histories << History{
            .id = QStringLiteral("h%1-%2").arg(id).arg(i), .task_name = QStringLiteral("任务%1").arg(i)};
    for (int i = 0; i < clocks; ++i)
        entry.clocks << Clock{.desc = QStringLiteral("提醒%1").arg(i), .id = QStringLiteral("c%1-%2").arg(id).arg(i)};
    return entry;
}

// "name: row row ..." per group, rows as their show names (or ids) with unread counts.
QStringList describe(const QList<ProjectNoticeModel>& groups)
{
    QStringList lines;
    for (const ProjectNoticeModel& group : groups) {
        QStringList rows;
        for (const ConversationInfo& row : group.conversations)
            rows << QStringLiteral("%1/%2").arg(row.showName.value_or(row.conversationID)).arg(row.unreadCount);
        lines << QStringLiteral("%1[%2]: %3").arg(group.project.name, group.project.id, rows.join(QLatin1Char(' ')));
    }
    return lines;
}

QList<KeptConversation> keep(const QList<ConversationInfo>& conversations)
{
    QList<KeptConversation> kept;
    for (const ConversationInfo& row : conversations)
        if (isNoticeConversation(row))
            kept << KeptConversation{row, row.conversationID.split(QLatin1Char('_')).last()};
    return kept;
}

} // namespace

TEST(NoticeGrouping, KeepsUnreadProjectConversationsAndEverySystemConversation)
{
    const struct {
        ConversationInfo row;
        bool kept;
    } cases[] = {
        {conversation("si_a_me_p_7", "a", 1), true},
        {conversation("si_a_me_p_7", "a", 0), false},
        {conversation("sg_g1", "", 3), true},
        {conversation("sg_g1", "", 0), false},
        {conversation("si_a_me", "a", 5), false}, // a friend's chat outside projects
        {conversation("si_admin_me", "admin", 0), true},
        {conversation("sg_admin", "admin", 0), false},
    };
    for (const auto& [row, kept] : cases)
        EXPECT_EQ(isNoticeConversation(row), kept) << row.conversationID.toStdString() << " " << row.unreadCount;
}

TEST(NoticeGrouping, GroupsByProjectWithAiRowsFirstAndSystemGroupsFirst)
{
    const QList<ConversationInfo> list = {
        conversation("si_a_me_p_7", "a", 2), conversation("si_admin_me", "admin", 1),
        conversation("si_b_me_p_8", "b", 150), conversation("si_c_me_p_7", "c", 1),
        conversation("si_admin_x", "admin", 0), conversation("si_d_me_p_9", "d", 0), // read: left out
    };
    QList<ProjectNoticeModel> groups = groupNotices(keep(list),
        {notices("7", "七", 1, 2), notices("20", "二十", 0, 1), notices("21", "二十一", 0, 0),
            notices("22", "二十二", 2, 0)});
    EXPECT_TRUE(moveSystemGroupToFront(groups));
    EXPECT_EQ(describe(groups),
        (QStringList{
            "系统消息[]: 通知/1",
            "--[7]: AI助理-任务/0 AI助理-提醒/0 si_a_me_p_7/2 si_c_me_p_7/1",
            "二十二[22]: AI助理-任务/0", // no section for 二十一: no row would be under it
            "二十[20]: AI助理-提醒/0",
            "--[8]: si_b_me_p_8/150",
            "系统消息[]: 通知/0",
        }));
    const ConversationInfo& system = groups[0].conversations[0];
    EXPECT_EQ(system.faceURL, kSystemFace);
    const ConversationInfo& task = groups[1].conversations[0];
    EXPECT_EQ(task.conversationID, "h7-0");
    EXPECT_EQ(task.draftText, kTaskHistory);
    EXPECT_EQ(task.faceURL, kAiAssistantFace);
    EXPECT_EQ(groups[1].conversations[1].conversationID, "c7-0");
}

TEST(NoticeGrouping, NoticesWithoutASystemGroupGoToTheFrontAndRecordsFillNames)
{
    QList<ProjectNoticeModel> groups
        = groupNotices(keep({conversation("si_a_me_p_7", "a", 1), conversation("si_a_me_p_7", "a", 4)}),
            {notices("30", "三十", 1, 0), notices("31", "三十一", 1, 0)});
    EXPECT_FALSE(moveSystemGroupToFront(groups));
    EXPECT_EQ(describe(groups),
        (QStringList{"三十一[31]: AI助理-任务/0", "三十[30]: AI助理-任务/0", "--[7]: si_a_me_p_7/5"}));
    EXPECT_EQ(groupProjectIds(groups), (QStringList{"31", "30", "7"}));

    applyProjectRecords(
        groups, {ProjectInfoModal{.id = "7", .name = "门店巡检"}, ProjectInfoModal{.id = "7", .name = "later"}});
    EXPECT_EQ(groups[2].project.name, "门店巡检");
    EXPECT_EQ(groups[0].project.name, "三十一");
}

TEST(NoticeGrouping, AConversationWithoutProjectJoinsOnlyAGroupWithoutProject)
{
    const QList<KeptConversation> withoutSystem = {{conversation("sg_x", "", 2), QString()}};
    EXPECT_TRUE(groupNotices(withoutSystem, {}).isEmpty());

    const QList<KeptConversation> withSystem
        = {{conversation("si_admin_me", "admin", 1), "me"}, {conversation("sg_x", "", 2), QString()}};
    EXPECT_EQ(describe(groupNotices(withSystem, {})), (QStringList{"系统消息[]: 通知/1 sg_x/2"}));
}

TEST(NoticeGrouping, SheetItemsOfTheTappedKind)
{
    const AiMsgListModal entry = notices("7", "七", 2, 1);
    const QList<ConversationInfo> histories = aiSheetItems(entry, kTaskHistory);
    ASSERT_EQ(histories.size(), 2);
    EXPECT_EQ(histories[1].showName, "任务1");
    EXPECT_EQ(histories[1].conversationID, "h7-1");
    EXPECT_EQ(histories[1].draftText, kTaskHistory);
    EXPECT_EQ(aiSheetItems(entry, kTaskClock).size(), 1);
    EXPECT_TRUE(aiSheetItems(notices("8", "八", 0, 3), kTaskHistory).isEmpty());
}

TEST(NoticeGrouping, RowTimeAndPreview)
{
    const QDateTime nineOFive(QDate(2025, 3, 5), QTime(9, 5));
    EXPECT_EQ(noticeTime(nineOFive.toMSecsSinceEpoch()), "09:05");
    EXPECT_EQ(noticeTime(std::nullopt), "");

    const struct {
        std::optional<qint64> contentType;
        QString preview;
    } cases[] = {{101, "你好"}, {102, "[图片]"}, {103, "[语音]"}, {104, "[视频]"}, {105, "[文件]"}, {110, ""},
        {std::nullopt, ""}};
    for (const auto& [type, preview] : cases) {
        ConversationInfo row = conversation("si_a_me_p_7", "a", 1);
        row.latestMsg = Message{};
        row.latestMsg->contentType = type;
        row.latestMsg->textElem = TextElem{QStringLiteral("你好")};
        EXPECT_EQ(noticePreview(row), preview) << type.value_or(-1);
    }
    EXPECT_EQ(noticePreview(conversation("si_a_me_p_7", "a", 1)), "");
}
