// The session list page on the demo server: the notice, the cards and their toggle, the creator's
// pencil, opening a session with its stored choice and deleting one, and the new-session composer
// (send button, expert picker, attachments).
#include "../project_pages/pages_fixture.h"
#include "../server_access/fast_socket_timing.h"

#include "components/chat/attachment_chip.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/expert_box.h"
#include "components/chat_engine/answer_source_model.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "utils/socket/websocket_client.h"
#include "utils/web_view/embedded_web_view.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

namespace {

class SessionListPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        WebsocketClient::resetForTests(quietSocketTiming()); // on this test's server, with the usual heartbeat
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
    }
    void TearDown() override
    {
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
        WebsocketClient::resetForTests(quietSocketTiming());
    }

    SessionListPage* openList()
    {
        auto* page
            = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
        EXPECT_TRUE(waitUntil([&] { return page->controller().sessionList.size() == 2; }));
        return page;
    }

    static void dropFile(QWidget* target, const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }

    static QStringList chipVeils(SessionListPage* page)
    {
        QStringList veils;
        for (int i = 0; i < page->attachmentStrip()->chipCount(); ++i)
            veils << page->attachmentStrip()->chip(i)->veil();
        return veils;
    }

    static QStringList cardNames(QWidget* page)
    {
        QStringList names;
        for (auto* label : page->findChildren<QLabel*>(QStringLiteral("sessionName")))
            names << label->text();
        return names;
    }
};

} // namespace

TEST_F(SessionListPageTest, ShowsNoticeCardsAndTheToggleFromThreeSessions)
{
    SessionListPage* page = openList();
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("aiNotice"))->text(),
        QStringLiteral("内容由 AI 生成，仅用作参考，请仔细甄别"));
    ASSERT_TRUE(waitUntil([&] { return cardNames(page).size() == 2; }));
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("sessionToggle")), nullptr);
    EXPECT_TRUE(cardNames(page).contains(QStringLiteral("月度能耗分析")));

    SessionListController& controller = page->controller();
    controller.sessionList.append(controller.sessionList.first());
    controller.update();
    ASSERT_EQ(cardNames(page).size(), 2);
    auto* toggle = page->findChild<QPushButton*>(QStringLiteral("sessionToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->text().endsWith(QStringLiteral("展开（3）")));
    toggle->click();
    ASSERT_TRUE(waitUntil([&] { return cardNames(page).size() == 3; }));
    EXPECT_TRUE(
        page->findChild<QPushButton*>(QStringLiteral("sessionToggle"))->text().endsWith(QStringLiteral("收起（3）")));
}

TEST_F(SessionListPageTest, PencilOnlyForTheCreator)
{
    SessionListPage* page = openList();
    SessionListController& controller = page->controller();
    controller.projectInfo.is_creator = 1;
    controller.update();
    EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("projectNameEdit")), nullptr);
    controller.projectInfo.is_creator = 0;
    controller.update();
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("projectNameEdit")), nullptr);
}

TEST_F(SessionListPageTest, OpensASessionWithItsStoredChoiceElseTheCurrentModels)
{
    SessionListPage* page = openList();
    SessionListController& controller = page->controller();
    controller.source.model2 = QStringLiteral("current-m2");
    const SessionItemModel stored = controller.sessionList[0];
    const SessionItemModel plain = controller.sessionList[1];
    AnswerSource choice;
    choice.model2 = QStringLiteral("stored-m2");
    choice.expertId = QStringLiteral("7");
    choice.expertName = QStringLiteral("能耗专家");
    answer_source::saveLocal(stored.id, choice);

    page->openSession(plain);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/project_manager"); }));
    EXPECT_EQ(Router::instance().arguments().value("model2").toString(), QStringLiteral("current-m2"));
    EXPECT_EQ(Router::instance().arguments().value("expert_id").toString(), QString());
    auto* workspace = qobject_cast<ProjectManagerPage*>(Router::instance().currentPage());
    ASSERT_NE(workspace, nullptr);
    ASSERT_TRUE(waitUntil([&] { return workspace->controller().isStarted(); }));
    Router::instance().back();

    page->openSession(stored);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/project_manager"); }));
    EXPECT_EQ(Router::instance().arguments().value("model2").toString(), QStringLiteral("stored-m2"));
    EXPECT_EQ(Router::instance().arguments().value("expert_id").toString(), QStringLiteral("7"));
}

TEST_F(SessionListPageTest, DeleteAsksFirstAndCancelKeepsTheSession)
{
    SessionListPage* page = openList();
    ASSERT_TRUE(
        waitUntil([&] { return !page->findChildren<QPushButton*>(QStringLiteral("sessionDelete")).isEmpty(); }));
    page->findChildren<QPushButton*>(QStringLiteral("sessionDelete")).first()->click();
    QPushButton* cancel = confirmButton(false);
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/delete")).isEmpty());
    page->findChildren<QPushButton*>(QStringLiteral("sessionDelete")).first()->click();
    confirmButton(true)->click();
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/delete"), 1));
    EXPECT_TRUE(waitUntil([&] { return page->controller().sessionList.size() == 1; }));
}

TEST_F(SessionListPageTest, SendIsGreyWhileBlankAndChoosingAnExpertStartsASession)
{
    // The model list arrives after the expert was chosen, while the session is being created:
    // its default model must not replace the expert.
    const QString models = QStringLiteral("/im-p/api/v1/project/p/model");
    const QString create = QStringLiteral("/im-p/api/v1/project/p/create");
    server.hold(models);
    SessionListPage* page = openList();
    QPushButton* send = page->composer()->sendButton();
    EXPECT_FALSE(send->isHidden());
    EXPECT_FALSE(send->isEnabled());
    page->composer()->field()->setPlainText(QStringLiteral(" \n "));
    EXPECT_FALSE(send->isEnabled());

    ASSERT_TRUE(waitUntil([&] { return page->controller().expertList.size() > 2; }));
    std::unique_ptr<QMenu> menu(page->expertBox()->buildMenu());
    menu->findChild<QCheckBox*>(QStringLiteral("severalExpertsSwitch"))->click();
    EXPECT_TRUE(page->controller().source.openExpert);
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/session_list"));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/create")).isEmpty());

    page->composer()->field()->clear();
    menu.reset(page->expertBox()->buildMenu());
    const QString expertName = menu->actions()[1]->text();
    server.hold(create);
    menu->actions()[1]->trigger();
    ASSERT_TRUE(received(create, 1));
    const QString expertId = page->controller().source.expertId;
    EXPECT_FALSE(expertId.isEmpty());
    server.release(models);
    ASSERT_TRUE(waitUntil([&] { return !page->controller().modelList.isEmpty(); }));
    EXPECT_FALSE(page->controller().defaultModel2().isEmpty());
    server.release(create);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/project_manager"); }));
    const RouteArguments arguments = Router::instance().arguments();
    EXPECT_EQ(arguments.value("sendMsg").toString(), QString());
    EXPECT_EQ(arguments.value("expert_name").toString(), expertName);
    EXPECT_EQ(arguments.value("expert_id").toString(), expertId);
    EXPECT_EQ(arguments.value("model2").toString(), QString());
    EXPECT_FALSE(arguments.value("openExpert").toBool());
}

TEST_F(SessionListPageTest, ComposerAttachesFilesDroppedOnTheBoxOrStripAndHandsOverProcessedOnes)
{
    SessionListPage* page = openList();
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    QTemporaryDir folder;
    const auto file = [&](const QString& name) {
        QFile out(folder.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("内容");
        return out.fileName();
    };
    EXPECT_TRUE(page->attachmentStrip()->isHidden());
    dropFile(page->composer(), file(QStringLiteral("需求.docx")));
    ASSERT_TRUE(waitUntil([&] { return page->attachmentStrip()->chipCount() == 1; }));
    EXPECT_FALSE(page->attachmentStrip()->isHidden());
    EXPECT_EQ(chipVeils(page), QStringList{QStringLiteral("start")});
    // The demo server reports the processed file over the socket.
    ASSERT_TRUE(waitUntil([&] { return chipVeils(page) == QStringList{QString()}; }));
    // The picture stays in processing until the send: no processed notice follows its creation.
    server.route(
        "POST", QStringLiteral("/im-p/api/v1/project/pkg/create"), [](const devserver::RecordedRequest& request) {
            const Json body = request.json();
            return devserver::Reply::envelope(Json{{"status", "start"},
                {"data",
                    {{"name", body.value("name", "")}, {"ext", body.value("ext", "")}, {"file", body.value("file", "")},
                        {"content", ""}, {"thread_id", 999}}}});
        });

    const QString picture = folder.filePath(QStringLiteral("现场.JPG"));
    QImage pixels(8, 8, QImage::Format_RGB32);
    pixels.fill(Qt::blue);
    ASSERT_TRUE(pixels.save(picture, "JPG"));
    dropFile(page->attachmentStrip(), picture);
    ASSERT_TRUE(waitUntil([&] { return page->attachmentStrip()->chipCount() == 2; }));
    EXPECT_FALSE(page->attachmentStrip()->chip(1)->showsPicture());
    SessionListController& controller = page->controller();
    controller.inputFiles.push_back(Json{{"name", "旧.pdf"}, {"ext", "pdf"}}); // no status: veiled, no icon
    controller.update({QStringLiteral("session_list_box")});
    ASSERT_TRUE(waitUntil([&] { return chipVeils(page).size() == 3; }));
    EXPECT_EQ(chipVeils(page).last(), QStringLiteral("blank"));

    page->composer()->field()->setPlainText(QStringLiteral("整理需求"));
    ASSERT_TRUE(page->composer()->sendButton()->isEnabled());
    page->composer()->sendButton()->click();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/project_manager"); }));
    const Json handed = Json::parse(Router::instance().arguments().value("ex").toString().toStdString());
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]["name"], "需求.docx");
    EXPECT_EQ(Router::instance().arguments().value("sendMsg").toString(), QStringLiteral("整理需求"));
    EXPECT_TRUE(controller.inputFiles.empty());
    EXPECT_TRUE(page->composer()->field()->toPlainText().isEmpty());
    // The workspace sends the handed-over question with its attachment at once.
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/chat_or_expert"), 1));
    const Json sent = server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/chat_or_expert"))[0].json();
    EXPECT_EQ(sent.value("inp", Json()), "整理需求");
}
