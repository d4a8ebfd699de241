// The conversation list against the stand-in server (demo data) and the real IM bridge with the
// stand-in core: each test signs a fresh IM user in, so that it sees only its own conversations,
// and the IM session controller feeds the IM streams.
#pragma once

#include "../project_pages/pages_fixture.h"
#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "im_fixture.h"
#include "pages/project_notice/project_notice_controller.h"

class NoticeTest : public PagesTest {
protected:
    void SetUp() override
    {
        im_fixture::resetCore();
        PagesTest::SetUp();
        static int users = 0;
        user = QStringLiteral("notice-%1").arg(++users).toStdString();
        im_fixture::request("Login", {{"userID", user}, {"token", "t-" + user}});
        Registry::instance().put(std::make_unique<AppController>());
        im = Registry::instance().put(std::make_unique<IMController>());
    }

    // A message from `sender` to the signed-in user, in the project `projectId` when given.
    static Json receive(const std::string& sender, Json message, const std::string& projectId = {})
    {
        if (!projectId.empty())
            message["ex"] = Json{{"projectID", projectId}}.dump();
        return im_fixture::control({{"command", "recvMessage"}, {"sendID", sender}, {"message", message}});
    }
    static Json text(const std::string& content)
    {
        return {{"contentType", 101}, {"textElem", {{"content", content}}}};
    }
    static Json ofType(int contentType) { return {{"contentType", contentType}}; }

    // A group of the signed-in user whose settings name `projectId`, and a message in it.
    void groupMessage(const std::string& groupID, const std::string& ex)
    {
        im_fixture::control({{"command", "addGroup"}, {"groupID", groupID}, {"groupName", "项目群"},
            {"ownerUserID", "amy"}, {"ex", ex}, {"memberUserIDs", Json::array({user, "amy"})}});
        im_fixture::control(
            {{"command", "recvMessage"}, {"sendID", "amy"}, {"groupID", groupID}, {"message", text("群里的消息")}});
    }

    // Shows a view of the list in a window of its own beside the routes, as the main tab is seen
    // while the tests open pages over the router's host (a view hidden there waits for its show).
    void shown(QWidget* view)
    {
        view->setParent(&window, Qt::Window);
        view->resize(600, 800);
        view->show();
    }

    // The group of `projectId` in the controller's list, or nullptr.
    static const ProjectNoticeModel* groupOf(const ProjectNoticeController* controller, const QString& projectId)
    {
        for (const ProjectNoticeModel& group : controller->noticeList)
            if (group.project.id == projectId)
                return &group;
        return nullptr;
    }

    std::string user;
    IMController* im = nullptr;
};
