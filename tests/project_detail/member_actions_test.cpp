// The project detail page by who looks at it (owner, member, "look"), its row taps and selection
// mode, and the owner's actions: delete, hand-over, the settings drawer and the add-members sheet.
#include "components/common/elided_label.h"
#include "components/date_dialog/date_dialog.h"
#include "components/slide_row/slide_row.h"
#include "detail_fixture.h"
#include "pages/project_info/member/add_member_sheet.h"
#include "pages/project_info/member/member_drawer.h"
#include "pages/project_info/member/member_page.h"
#include "pages/project_info/member/member_row.h"
#include "utils/dialogs/confirm_dialog.h"

#include "await.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QEnterEvent>
#include <QGraphicsEffect>
#include <QLabel>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

// Sends `row` its leave once the watched child gets its hide event: the synthetic leave Qt sends
// when it hid the child under the pointer.
class LeaveOnHide : public QObject {
public:
    explicit LeaveOnHide(QWidget* row)
        : m_row(row)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !sent) {
            sent = true;
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(m_row, &leave);
        }
        return QObject::eventFilter(watched, event);
    }

    bool sent = false;

private:
    QWidget* m_row;
};

class MemberActionsTest : public ProjectDetailTest {
protected:
    MemberPage* openProject(const char* id, const QString& type = {})
    {
        RouteArguments arguments{{"id", id}, {"title", "项目"}};
        if (!type.isEmpty())
            arguments.insert("type", type);
        auto* page = open<MemberPage>(QStringLiteral("/project_info"), arguments);
        controller = Registry::instance().find<MemberController>();
        // The rows are built while the page holds its entrance; it shows a turn after.
        EXPECT_TRUE(waitUntil([&] {
            return !controller->projectInfo.id.isEmpty() && page->rows().size() > 1 && page->isVisible();
        })) << "the project's members did not load";
        return page;
    }
    const MemberRow* rowOf(MemberPage* page, const QString& name)
    {
        for (const MemberRow* row : page->rows())
            if (row->member().name == name && !row->look().groupRow)
                return row;
        return nullptr;
    }
    int swipeCount(MemberPage* page) const
    {
        return int(std::count_if(page->slides().cbegin(), page->slides().cend(), [](auto* s) { return s; }));
    }
    // Waits until the last confirm dialog has gone (it is deleted after it closed).
    bool dialogGone()
    {
        return waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window.findChild<ConfirmDialog*>() == nullptr;
        });
    }
    QString confirmText()
    {
        ConfirmDialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (dialog = window.findChild<ConfirmDialog*>()) != nullptr; }))
            << "no confirm dialog";
        QStringList texts;
        if (dialog)
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
        return texts.join(QLatin1Char('|'));
    }
    MemberController* controller = nullptr;
};

TEST_F(MemberActionsTest, WhatEachViewerSees)
{
    // The owner: gear, "（主管）" on the own row, reminders and tasks where set, swipes on others.
    auto* page = openProject("3106");
    EXPECT_TRUE(page->gearButton()->isVisible());
    EXPECT_EQ(page->followButton()->text(), "✎");
    EXPECT_EQ(rowOf(page, "林晓")->nameText(), "林晓（主管）");
    EXPECT_EQ(page->rows()[0]->nameText(), "群聊") << "the group row never says （主管）";
    EXPECT_TRUE(rowOf(page, "周航")->alarmButton() && rowOf(page, "周航")->taskButton());
    EXPECT_EQ(swipeCount(page), 2) << "every member but the owner";
    EXPECT_TRUE(page->addButton()->isVisible());
    QTest::mouseClick(page->followButton(), Qt::LeftButton);
    EXPECT_EQ(Router::instance().arguments().value("showEdit"), true);
    Router::instance().back();

    // "look": no gear, reminders, swipes or "添加成员"; follow-ups read-only even for the owner.
    Router::instance().back();
    page = openProject("3106", QStringLiteral("look"));
    EXPECT_FALSE(page->gearButton()->isVisible());
    EXPECT_FALSE(page->addButton()->isVisible());
    EXPECT_FALSE(rowOf(page, "周航")->alarmButton());
    EXPECT_TRUE(rowOf(page, "周航")->taskButton());
    EXPECT_EQ(swipeCount(page), 0);
    QTest::mouseClick(page->followButton(), Qt::LeftButton);
    EXPECT_EQ(Router::instance().arguments().value("showEdit"), false);
    Router::instance().back();

    // A member of a colleague's project: no gear, no swipes, but "添加成员" (source 1).
    Router::instance().back();
    page = openProject("3109");
    EXPECT_FALSE(page->gearButton()->isVisible());
    EXPECT_EQ(page->followButton()->text(), "ⓘ");
    EXPECT_EQ(swipeCount(page), 0);
    EXPECT_TRUE(page->addButton()->isVisible());
    EXPECT_EQ(rowOf(page, "王磊")->nameText(), "王磊（主管）");
}

TEST_F(MemberActionsTest, TheThreeRowTaps)
{
    im_fixture::control({{"command", "addGroup"}, {"groupID", "g-3110"}, {"groupName", "门店巡检"},
        {"ownerUserID", "me"}, {"memberUserIDs", {"me", "10002"}}});
    auto* page = openProject("3110");
    ASSERT_TRUE(controller->projectInfo.group.group_id.isEmpty());
    // The group row of a project without a group chat makes it first, then opens the chat.
    QTest::mouseClick(page->rows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/ai_chat"; }));
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/createGroup").size(), 1);
    EXPECT_EQ(controller->projectInfo.group.group_id, "g-3110");
    auto chat = Router::instance().arguments().value("conversationInfo").value<ConversationInfo>();
    EXPECT_EQ(chat.groupID.value_or(QString()), "g-3110");
    Router::instance().back();

    // A colleague's row, tapped on its name with the pointer resting there, opens the one-to-one
    // chat; the user's own row the tasks.
    // A change that came while the chat hid the page rebuilds its rows as it shows again; the new
    // rows are shown and laid out on the next turn of the event loop.
    ASSERT_TRUE(waitUntil([&] {
        const MemberRow* row = rowOf(page, "周航");
        return row && row->isVisible() && row->nameLabel()->width() < row->width();
    }));
    auto* colleague = const_cast<MemberRow*>(rowOf(page, "周航"));
    QWidget* name = colleague->nameLabel();
    const QPointF onName = name->rect().center();
    ASSERT_EQ(colleague->childAt(name->mapTo(colleague, onName.toPoint())), name) << "the name is what is tapped";
    QEnterEvent enter(onName, onName, name->mapToGlobal(onName));
    QApplication::sendEvent(colleague, &enter);
    QTest::mouseClick(name, Qt::LeftButton, {}, onName.toPoint());
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/ai_chat"; }));
    chat = Router::instance().arguments().value("conversationInfo").value<ConversationInfo>();
    EXPECT_EQ(chat.userID.value_or(QString()), "10002");
    EXPECT_EQ(Router::instance().arguments().value("projectId"), "3110");
    Router::instance().back();
    QTest::mouseClick(const_cast<MemberRow*>(rowOf(page, "林晓")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Router::instance().arguments().contains("user_name"); }));
    EXPECT_EQ(Router::instance().arguments().value("user_id"), "10001");
}

// A tap on a row with the pointer resting on its name hides the page under the pointer. Qt then
// hides the row's children one by one and, right after it hid the child under the pointer, sends
// the row its leave while it still walks the row's children. Offscreen has no resting pointer,
// so the enter and that leave are sent by hand, in Qt's order.
TEST_F(MemberActionsTest, ALeaveWhileTheTapHidesThePageUnderThePointerKeepsTheRowWhole)
{
    auto* page = openProject("3106");
    MemberRow* groupRow = page->rows()[0];
    QWidget* name = groupRow->nameLabel();
    ASSERT_TRUE(name);
    const auto faded = [&] { return groupRow->graphicsEffect() && groupRow->graphicsEffect()->isEnabled(); };
    EXPECT_FALSE(faded());

    const QPointF onName = name->geometry().center();
    QEnterEvent enter(onName, onName, groupRow->mapToGlobal(onName));
    QApplication::sendEvent(groupRow, &enter);
    EXPECT_TRUE(faded()) << "drawn faded under the pointer";

    LeaveOnHide leave(groupRow);
    name->installEventFilter(&leave);
    QTest::mouseClick(groupRow, Qt::LeftButton, {}, onName.toPoint());
    // The chat holds its entrance until its messages come: the page hides then.
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == "/ai_chat" && !page->isVisible(); }));
    EXPECT_TRUE(leave.sent) << "the name was hidden with the page";
    EXPECT_FALSE(faded()) << "left when its page went";

    name->removeEventFilter(&leave);
    Router::instance().back();
    ASSERT_EQ(Router::instance().currentPage(), page);
    EXPECT_TRUE(groupRow->isVisible());
    EXPECT_EQ(groupRow->nameText(), "群聊");
    QApplication::sendEvent(groupRow, &enter);
    EXPECT_TRUE(faded()) << "the same fade serves the next hover";
}

TEST_F(MemberActionsTest, SelectionModeHandsBackThePickedConversations)
{
    auto picking = Router::instance().toNamed(
        QStringLiteral("/project_info"), {{"id", "3106"}, {"title", "项目"}, {"action", true}});
    auto* page = qobject_cast<MemberPage*>(Router::instance().currentPage());
    ASSERT_TRUE(page);
    controller = Registry::instance().find<MemberController>();
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 4; }));
    EXPECT_EQ(page->titleButton()->text(), "✓");
    EXPECT_FALSE(rowOf(page, "周航")->alarmButton()) << "no reminder or task buttons while picking";

    // A row tapped twice leaves both lists as they were.
    const QString id = rowOf(page, "周航")->member().id;
    QTest::mouseClick(const_cast<MemberRow*>(rowOf(page, "周航")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return controller->checkedList == QStringList{id}; }));
    EXPECT_TRUE(rowOf(page, "周航")->look().checked);
    QTest::mouseClick(const_cast<MemberRow*>(rowOf(page, "周航")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return controller->checkedList.isEmpty(); }));
    EXPECT_TRUE(controller->selectedList.isEmpty());

    QTest::mouseClick(page->titleButton(), Qt::LeftButton);
    EXPECT_EQ(await(std::move(picking)), QVariant(QVariantMap{{"checkedList", "[]"}}));

    // Leaving by the back button hands back nothing.
    picking = Router::instance().toNamed(
        QStringLiteral("/project_info"), {{"id", "3106"}, {"title", "项目"}, {"action", true}});
    Router::instance().back();
    EXPECT_FALSE(await(std::move(picking)).isValid());
}

TEST_F(MemberActionsTest, DeletingAndHandingOverConfirmFirst)
{
    auto* page = openProject("3106");
    page->confirmDelete(rowOf(page, "陈雨桐")->member());
    EXPECT_TRUE(confirmText().contains("确认删除当前成员吗？"));
    QTest::mouseClick(confirmButton(true), Qt::LeftButton);
    ASSERT_TRUE(noticeShown(QStringLiteral("删除成功")));
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 3; }));
    ASSERT_TRUE(dialogGone());

    page->confirmTransfer(rowOf(page, "周航")->member());
    EXPECT_TRUE(confirmText().contains("移交后，你将失去该项目的管理权限"));
    QTest::mouseClick(confirmButton(true), Qt::LeftButton);
    ASSERT_TRUE(noticeShown(QStringLiteral("移交成功")));
    EXPECT_EQ(
        server.requestsTo("/im-p/api/v1/project/transfer").first().body, R"({"user_id":"10002","project_id":"3106"})");
    // Reloaded: the new owner is the supervisor and the page is no longer the manager's.
    ASSERT_TRUE(waitUntil([&] { return !page->gearButton()->isVisible(); }));
    EXPECT_EQ(rowOf(page, "周航")->nameText(), "周航（主管）");
    EXPECT_EQ(swipeCount(page), 0);

    // The server refuses both to a member who is not the owner.
    await(controller->transferProject(QStringLiteral("10003")));
    EXPECT_EQ(Overlay::instance().text(), "只有项目主管可以移交项目");
    await(controller->deleteMember(rowOf(page, "周航")->member().id));
    EXPECT_EQ(Overlay::instance().text(), "只有项目主管可以删除成员");
}

TEST_F(MemberActionsTest, TheDrawerPicksADayFromTodayAndSavesTheDelay)
{
    auto* page = openProject("3105");
    QTest::mouseClick(page->gearButton(), Qt::LeftButton);
    MemberDrawer* drawer = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (drawer = window.findChild<MemberDrawer*>()) != nullptr; }));
    EXPECT_EQ(drawer->dateField()->text(), "2025-09-05") << "the delay shows before the end";

    // Saving without a pick sends the stored delay.
    QTest::mouseClick(drawer->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(noticeShown(QStringLiteral("延期成功")));
    EXPECT_EQ(
        server.requestsTo("/im-p/api/v1/project/edit").first().body, R"({"id":"3105","delay_end_time":"2025-09-05"})");
    ASSERT_TRUE(waitUntil([&] { return window.findChild<MemberDrawer*>() == nullptr; })) << "the drawer closes";

    QTest::mouseClick(page->gearButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (drawer = window.findChild<MemberDrawer*>()) != nullptr; }));
    drawer->pickDate();
    DateDialog* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = window.findChild<DateDialog*>()) != nullptr; }));
    const QDate today = QDate::currentDate();
    EXPECT_EQ(picker->calendar()->minimumDate(), today);
    // Days before today look refused; today and later as usual.
    const QColor refused = picker->palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(picker->calendar()->dateTextFormat(today.addDays(-1)).foreground().color(), refused);
    EXPECT_EQ(picker->calendar()->dateTextFormat(today.addDays(-7)).foreground().color(), refused);
    EXPECT_FALSE(picker->calendar()->dateTextFormat(today).hasProperty(QTextFormat::ForegroundBrush));
    picker->calendar()->setSelectedDate(today.addDays(-3));
    EXPECT_EQ(picker->calendar()->selectedDate(), today) << "no day before today";
    picker->calendar()->setSelectedDate(today.addDays(3));
    QTest::mouseClick(picker->findChild<QPushButton*>("confirmDate"), Qt::LeftButton);
    const QString day = today.addDays(3).toString("yyyy-MM-dd");
    ASSERT_TRUE(waitUntil([&] { return drawer->dateField()->text() == day; }));
    QTest::mouseClick(drawer->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(received("/im-p/api/v1/project/edit", 2));
    EXPECT_EQ(
        server.requestsTo("/im-p/api/v1/project/edit").last().json().value("delay_end_time", ""), day.toStdString());
}

TEST_F(MemberActionsTest, TheSheetTakesTheFriendPickersListAndWordsTheApproval)
{
    // The friend picker hands back its list on "确认" and nothing on back.
    QVariant pickerAnswer = QVariantList{
        QVariantMap{{"u_id", "10005"}, {"u_name", "甲"}}, QVariantMap{{"u_id", "10006"}, {"u_name", "乙"}}};
    Router::instance().addRoutes({{QStringLiteral("/friend_list"), [] { return static_cast<QWidget*>(new QLabel); }}});
    auto* page = openProject("3109");
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    AddMemberSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = window.findChild<AddMemberSheet*>()) != nullptr; }));
    EXPECT_TRUE(sheet->notice()->isVisible()) << "not the owner";
    EXPECT_EQ(sheet->friendsField()->text(), "请选择好友");
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    EXPECT_EQ(Overlay::instance().text(), "请填写完整信息");
    EXPECT_TRUE(server.requestsTo("/im-p/api/v1/personal/add").isEmpty());

    QTest::mouseClick(sheet->friendsField(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/friend_list"; }));
    EXPECT_EQ(Router::instance().arguments().value("type"), "add");
    Router::instance().back();
    testing_support::deliverQueued();
    EXPECT_EQ(sheet->friendsField()->text(), "请选择好友") << "left without a list";

    QTest::mouseClick(sheet->friendsField(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == "/friend_list"; }));
    Router::instance().back(pickerAnswer);
    ASSERT_TRUE(waitUntil([&] { return sheet->friendsField()->text() == "甲,乙,"; }));
    EXPECT_EQ(sheet->submitButton()->text(), "添加并审核");

    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(noticeShown(QStringLiteral("添加成功")));
    EXPECT_TRUE(controller->friendList.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return rowOf(page, "赵敏") != nullptr && page->rows().size() == 6; }));
}

TEST_F(MemberActionsTest, TheDescriptionDialogHoldsOnlyWhatThereIs)
{
    auto* page = openProject("3106");
    page->showDescription();
    EXPECT_EQ(confirmText(), "项目描述|园区水电气数据接入与能耗分析");
    QPushButton* button = confirmButton(true);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "知道了");
    EXPECT_FALSE(confirmButton(false)) << "one button only";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(dialogGone());
    controller->projectInfo.description.clear();
    page->showDescription();
    EXPECT_EQ(confirmText(), "");
    EXPECT_EQ(confirmButton(true)->text(), "知道了");
}

} // namespace
