// The project detail page's world: the stand-in server with the demo data and the signed-in demo
// user (the pages fixture), the stand-in IM core signed in as "me", and the application and IM
// session controllers registered as at start-up. Each test gets a project id of its own, so the
// conversations that earlier tests left in the core belong to other projects.
#pragma once

#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "im_fixture.h"
#include "manager/im_manager.h"
#include "pages/project_info/member/member_controller.h"
#include "pages_fixture.h"
#include "recording_devices.h"

struct ServedMember {
    std::string userId;
    std::string name;
    qint64 unreadCount = 0;
};

class ProjectDetailTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        im_fixture::resetCore();
        Registry::instance().put(std::make_unique<AppController>(
            std::make_unique<RecordingAlertDevice>(devices), std::make_unique<RecordingSoundPlayer>(devices)));
        im = Registry::instance().put(std::make_unique<IMController>());
        projectId = newProjectId();
        QObject::connect(&Overlay::instance(), &Overlay::changed, &window, [this] {
            if (notices.isEmpty() || notices.last() != Overlay::instance().text())
                notices << Overlay::instance().text();
        });
    }

    // Whether the overlay showed `text` since the test began: a reload's loading indicator can
    // replace a short notice before a wait sees it.
    [[nodiscard]] bool noticeShown(const QString& text)
    {
        return waitUntil([&] { return notices.contains(text); });
    }

    static QString newProjectId()
    {
        static int next = 7100;
        return QString::number(++next);
    }

    // personal/list answers these rows of `projectId` for every query.
    void serveMembers(const std::vector<ServedMember>& members)
    {
        Json rows = Json::array();
        for (const ServedMember& m : members)
            rows.push_back({{"id", "m" + m.userId}, {"name", m.name}, {"user_id", m.userId},
                {"project_id", projectId.toStdString()}, {"power", 0}, {"power_id", ""}, {"status", 1},
                {"unread_count", m.unreadCount}, {"user_p", "研发部 · 工程师"}});
        server.answer("GET", "/im-p/api/v1/personal/list",
            devserver::Reply::envelope(Json{{"data", rows}, {"total", rows.size()}}));
    }

    // A message from `sender` to "me" in their one-to-one conversation of `project`.
    static void projectMessage(const std::string& sender, const QString& project)
    {
        const std::string ex = Json{{"projectID", project.toStdString()}}.dump();
        im_fixture::control({{"command", "recvMessage"}, {"sendID", sender},
            {"message", {{"contentType", 101}, {"textElem", {{"content", "进度怎么样"}}}, {"ex", ex}}}});
    }

    // A group of "me" and `sender` whose information carries `ex`, and one message from `sender`.
    static void groupMessage(const std::string& groupID, const std::string& ex, const std::string& sender = "10003")
    {
        im_fixture::control({{"command", "addGroup"}, {"groupID", groupID}, {"groupName", "项目群"},
            {"ownerUserID", sender}, {"ex", ex}, {"memberUserIDs", {"me", sender}}});
        im_fixture::control({{"command", "recvMessage"}, {"sendID", sender}, {"groupID", groupID}, {"text", "收到"}});
    }

    static QList<ConversationInfo> allConversations()
    {
        return await(Velmora::iMManager().conversationManager.getAllConversationList());
    }

    // A controller of `project` loaded as init would: the conversations, the members, the counts.
    static void load(MemberController& controller, const QString& project)
    {
        controller.projectId = project;
        controller.conversations = allConversations();
        await(controller.getData());
        await(controller.updateUnreadCount());
    }

    // The unread count of every member row, by user id.
    static std::map<std::string, qint64> counts(const MemberController& controller)
    {
        std::map<std::string, qint64> byUser;
        for (const MemberDatum& row : controller.memberModal.data)
            byUser[row.userId.toStdString()] = row.unreadCount;
        return byUser;
    }

    DeviceLog devices;
    IMController* im = nullptr;
    QString projectId;
    QStringList notices;
};
