// The session list page on the demo server: the notice, the cards and their toggle, the creator's
// pencil, opening a session with its stored choice and deleting one, and the new-session composer
// (send button, expert picker, attachments), and a project name of markup shown as it stands.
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

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Tells whether anyone opened a named pipe for reading: a thread opens it for writing without
// waiting, which succeeds only while a reader has it open, and closes it at once, so that the
// reader reads an empty file and goes on. A label that renders `<img src="file:///...">` opens the
// file on the UI thread while it lays out or paints, so the thread has seen it when that returns.
class PipeReaderWatch {
public:
    explicit PipeReaderWatch(const QString& path)
        : m_path(QFile::encodeName(path))
        , m_thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        })
    {
    }
    ~PipeReaderWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_opened{false};
    std::thread m_thread;
};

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
        EXPECT_TRUE(waitUntil([&] { return page->controller().sessionList.size() == 2 && page->isVisible(); }));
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

// A project name is outside text: every label of the page that shows it shows its characters as
// they stand (never formatted), and a picture it names is never loaded: not a local file (read on
// the UI thread: /dev/zero took 1.77 GB), not an address (no request reaches the server).
TEST_F(SessionListPageTest, AProjectNameOfMarkupShowsAsItStandsAndLoadsNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pipe = folder.filePath(QStringLiteral("picture"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    PipeReaderWatch watch(pipe);
    const QString probe = QStringLiteral("/probe.png");
    const QStringList names{QStringLiteral("<b>x</b>"),
        QStringLiteral("<img src=\"%1%2\">").arg(server.baseUrl().toString(), probe),
        QStringLiteral("<img src=\"%1\">").arg(QUrl::fromLocalFile(pipe).toString()),
        QStringLiteral("<a href=\"http://example.com\">项目</a><script>x</script>&amp;")};
    for (const QString& name : names) {
        server.route("GET", QStringLiteral("/im-p/api/v1/project/info"), [name](const devserver::RecordedRequest&) {
            return devserver::Reply::envelope(
                Json{{"id", "3106"}, {"name", name.toStdString()}, {"is_creator", 1}, {"status", 1}});
        });
        SessionListPage* page = openList();
        const auto labelsWithName = [&] {
            QList<QLabel*> labels = page->findChildren<QLabel*>();
            labels.removeIf([&](const QLabel* label) { return !label->text().contains(name); });
            return labels;
        };
        ASSERT_TRUE(waitUntil([&] { return !labelsWithName().isEmpty(); }))
            << name.toStdString() << " (the controller's: " << page->controller().projectInfo.name.toStdString() << ")";
        (void)page->grab(); // lays out and paints every label
        for (QLabel* label : labelsWithName()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
            EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(name))
                << "shows every character: " << name.toStdString();
        }
        for (QWidget* widget : page->findChildren<QWidget*>())
            EXPECT_FALSE(widget->toolTip().contains(name) && Qt::mightBeRichText(widget->toolTip()))
                << widget->objectName().toStdString();
        Router::instance().back();
    }
    EXPECT_TRUE(server.requestsTo(probe).isEmpty());
    EXPECT_FALSE(watch.opened()) << "a label read the file that a name named";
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

// The notice at the bottom right never lies over a session card, however far the list reaches,
// on a narrow window (foot tab menu) and a wide one.
TEST_F(SessionListPageTest, TheNoticeNeverCoversASessionCard)
{
    for (const int width : {420, 1024}) {
        window.resize(width, 600);
        SessionListPage* page = openList();
        SessionListController& controller = page->controller();
        for (int i = 0; i < 10; ++i)
            controller.sessionList.append(controller.sessionList.first());
        controller.update();
        page->findChild<QPushButton*>(QStringLiteral("sessionToggle"))->click();
        ASSERT_TRUE(waitUntil([&] { return cardNames(page).size() == 12; }));
        (void)page->grab(); // laid out
        const QRect notice = page->findChild<QLabel*>(QStringLiteral("aiNotice"))->geometry();
        const QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("sessionCard"));
        ASSERT_EQ(cards.size(), 12);
        for (QWidget* card : cards) {
            // What shows of the card, cut by every scrolled view it lies in.
            QRect shown(card->mapTo(page, QPoint(0, 0)), card->size());
            for (QWidget* up = card->parentWidget(); up && up != page; up = up->parentWidget())
                shown &= QRect(up->mapTo(page, QPoint(0, 0)), up->size());
            EXPECT_FALSE(shown.intersects(notice)) << width;
        }
        // Nor over the list's view, where the next card scrolls in: the foot menu holds a fixed
        // height under its layout's hint, and a notice placed by the hint lay 8 px over the view.
        const auto* list = cards.first()->parentWidget();
        while (list && !qobject_cast<const QAbstractScrollArea*>(list->parentWidget()))
            list = list->parentWidget();
        ASSERT_NE(list, nullptr);
        const QRect view(list->mapTo(page, QPoint(0, 0)), list->size());
        EXPECT_FALSE(view.intersects(notice))
            << width << ": the view ends at " << view.bottom() << ", the notice starts at " << notice.top();
        Router::instance().back();
    }
}
