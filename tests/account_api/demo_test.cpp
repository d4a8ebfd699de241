// The API classes against the demo routes: what the demo client does in a short session.
#include "../server_access/network_fixture.h"

#include "components/drag_dialog/drag_dialog.h"
#include "components/floating_note/floating_note.h"
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/markdown_controller.h"
#include "devserver/demo/demo.h"
#include "framework/registry.h"
#include "pages/project_notes/project_notes_controller.h"
#include "services/login_api.h"
#include "services/notes_api.h"
#include "services/organisation_api.h"
#include "services/pay_api.h"
#include "services/task_api.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QTextEdit>
#include <QToolButton>

namespace {

using testing_support::await;

class DemoSession : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        devserver::demo::install(server);
        const QByteArray md5 = QCryptographicHash::hash("123456", QCryptographicHash::Md5).toHex();
        const LoginResponseModel login = await(LoginAPI::login(
            Json{{"account", "13800138000"}, {"password", md5.toStdString()}, {"platform", 3}, {"code", "827"}}));
        ASSERT_FALSE(login.token.isEmpty());
        // As the login page does: save the token, then look up the open id.
        Global::token = UserTokenModel{QString::number(login.userId), login.imToken, login.token, QString()};
        const auto openIds = await(LoginAPI::getOpenId());
        Global::token->openid = QString::fromStdString(openIds.list.at(0).at("id").get<std::string>());
    }
};

TEST_F(DemoSession, NotesAreCreatedEditedAndDeleted)
{
    const auto created = await(NotesAPI::create());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->title, QStringLiteral("新笔记"));
    ASSERT_TRUE(await(NotesAPI::update(created->id, QStringLiteral("会议"), QStringLiteral("# 议程"))));
    // Listed in the order made: the new note comes last, where the notes panel appended it.
    EXPECT_EQ(await(NotesAPI::list()).back(), created->copyWith(QStringLiteral("会议"), QStringLiteral("# 议程")));
    ASSERT_TRUE(await(NotesAPI::delete_(created->id)));
    EXPECT_FALSE(await(NotesAPI::list()).contains(*created));
    // The export's address is a small Word file on the demo server; an unknown note has none.
    EXPECT_TRUE(await(NotesAPI::export_(QStringLiteral("n1"))).endsWith(QStringLiteral("/files/note.docx?id=n1")));
    EXPECT_EQ(await(NotesAPI::export_(QStringLiteral("gone"))), QString());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("笔记不存在"));
}

// The notes panel's controller keeps the notes on the server: "+" creates one there, typing saves
// it, and a controller made afresh (as after a restart) lists it with the text.
TEST_F(DemoSession, TheNotesControllerCreatesAndSavesNotesOnTheServer)
{
    ProjectNotesController* notes = getNode();
    ASSERT_TRUE(testing_support::waitUntil([&] { return notes->notes.size() == 3 && !notes->loading(); }));
    await(notes->addNote());
    ASSERT_EQ(notes->notes.size(), 4);
    const QString id = notes->currentNote()->id;
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/note/add")).size(), 1);

    EditorController* editor = notes->markdownController()->editorController();
    editor->compose(Delta().insert(QStringLiteral("会议要点")), EditorController::ChangeSource::Local);
    notes->flushPendingSave();
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return !server.requestsTo(QStringLiteral("/app/note/update")).empty(); }));

    Registry::resetInstance(); // a restart: the next getNode() loads the list again
    notes = getNode();
    ASSERT_TRUE(testing_support::waitUntil([&] { return notes->notes.size() == 4 && !notes->loading(); }));
    const auto saved = std::find_if(
        notes->notes().cbegin(), notes->notes().cend(), [&](const NoteEntry& note) { return note.id == id; });
    ASSERT_NE(saved, notes->notes().cend());
    EXPECT_EQ(saved->title, QStringLiteral("新笔记"));
    EXPECT_TRUE(saved->content.contains(QStringLiteral("会议要点"))) << saved->content.toStdString();
    Registry::resetInstance();
}

// The notes panel as a user meets it: mounted before the sign-in, "+" and typing, the panel
// closed, the client started again with the stored login: the panel opens that note, with its
// text, where it was.
TEST_F(DemoSession, TheNotesPanelReopensTheNewNoteWithItsTextAfterARestart)
{
    const auto mountNotesHost = [] {
        auto* pages = new QStackedWidget;
        auto notesHost = std::make_unique<FloatingNote>(pages);
        Router::instance().setPageHost(pages);
        Router::instance().to([] { return new QWidget; });
        notesHost->resize(1400, 900);
        notesHost->show();
        return notesHost;
    };
    const auto signedIn = Global::token;
    Global::token = UserTokenModel{};
    auto notesHost = mountNotesHost();
    Global::token = signedIn;

    notesHost->_toggleNote();
    ProjectNotesController* notes = getNode();
    ASSERT_TRUE(testing_support::waitUntil([&] { return notes->notes.size() == 3 && !notes->loading(); }));
    await(notes->addNote());
    ASSERT_EQ(notes->currentIndex(), 3);
    const QString id = notes->currentNote()->id;
    notes->markdownController()->editorController()->compose(
        Delta().insert(QStringLiteral("walk note 42")), EditorController::ChangeSource::Local);
    notesHost->panel()->findChild<QToolButton*>()->click(); // closing sends the pending edit
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return !server.requestsTo(QStringLiteral("/app/note/update")).empty(); }));

    notesHost.reset();
    Registry::resetInstance();
    Router::resetInstance();
    LoacalStorage::resetForTests();
    ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
    notesHost = mountNotesHost();
    notesHost->_toggleNote(); // before the list has come
    notes = getNode();
    ASSERT_TRUE(testing_support::waitUntil([&] { return notes->notes.size() == 4 && !notes->loading(); }));
    ASSERT_TRUE(notes->currentNote());
    EXPECT_EQ(notes->currentIndex(), 3);
    EXPECT_EQ(notes->currentNote()->id, id);
    QTextEdit* shown = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        shown = notesHost->panel()->findChild<QTextEdit*>();
        return shown && shown->toPlainText().contains(QStringLiteral("walk note 42"));
    })) << (shown ? shown->toPlainText().toStdString() : "no editor");
    // The editor draws it (not only holds it).
    QApplication::processEvents();
    const QImage drawn = shown->viewport()->grab().toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            inked += qGray(drawn.pixel(x, y)) < 128;
    EXPECT_GT(inked, 0);
    notesHost.reset();
    Registry::resetInstance();
}

TEST_F(DemoSession, ProfileCreditAndOrganisation)
{
    EXPECT_EQ(await(LoginAPI::getUserInfo(Json{{"key", "val"}})).nickname, QStringLiteral("林晓"));
    EXPECT_EQ(await(LoginAPI::getUserOneInfo()).oneapiQuotePrice, 47.0);

    const auto added = await(DepartMentAPI::addDeparMents(Json{{"pid", 11}, {"name", "测试组"}}));
    ASSERT_GT(added.id, 0);
    EXPECT_EQ(await(DepartMentAPI::removeDeparMent(Json{{"ids", Json::array({std::to_string(added.id)})}})), 0);
    const auto post = await(JobsAPI::add(Json{{"name", "新职位"}, {"code", "新职位"}, {"sort", 1}}));
    EXPECT_EQ(await(JobsAPI::remove(Json{{"ids", Json::array({post.id})}})), 0);
    EXPECT_EQ(await(JobsAPI::remove(Json{{"ids", Json::array({post.id})}})), 1);
}

TEST_F(DemoSession, TasksMembersAndPayment)
{
    const TaskModal tasks = await(TaskAPI::list(Json{{"project_id", "3106"}, {"page", 1}, {"size", 999}}));
    ASSERT_FALSE(tasks.data.isEmpty());
    EXPECT_TRUE(await(TaskAPI::complete(Json{{"id", tasks.data.front().id}, {"extra", "完成"}})));
    EXPECT_EQ(await(TaskAPI::detail(Json{{"id", tasks.data.front().id}})).at("status"), 2);

    const auto waiting
        = await(MemberAPI::list(Json{{"page", 1}, {"size", 999}, {"project_id", "3106"}, {"is_audit", 1}}));
    ASSERT_EQ(waiting.total, 2); // 王磊 and the join request the demo chat names
    EXPECT_TRUE(await(MemberAPI::audit(Json{{"personal_id", waiting.data.front().id}, {"status", 1}})));

    const OrderModel order = await(PayAPI::create(Json{{"price", 5000}}));
    EXPECT_TRUE(await(PayAPI::pay(order)).startsWith(QStringLiteral("weixin://")));
    EXPECT_EQ(await(UserAPI::log(Json{{"type", "2"}, {"page", 0}})).size(), 10);
    EXPECT_EQ(await(UserAPI::log(Json{{"type", "1,3"}, {"page", 1}})).size(), 4);
}

} // namespace
