// The session list page on the demo server: the notice, the cards and their toggle, the creator's
// pencil, opening a session with its stored choice and deleting one.
#include "../project_pages/pages_fixture.h"

#include "components/chat_engine/answer_source_model.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "pages/project_info/session_list/session_list_page.h"
#include "utils/web_view/embedded_web_view.h"

#include <QLabel>

namespace {

class SessionListPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
    }
    void TearDown() override
    {
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    SessionListPage* openList()
    {
        auto* page
            = open<SessionListPage>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
        EXPECT_TRUE(waitUntil([&] { return page->controller().sessionList.size() == 2; }));
        return page;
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
    waitUntil([&] { return workspace->controller().isStarted(); });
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
