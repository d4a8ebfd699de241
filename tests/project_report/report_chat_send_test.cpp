// The report chat's sends on the demo server: the guards in order, the exact bodies of a send, a
// regeneration and an edit, the model sent, the source a regeneration needs, a refused request,
// the answer pushed over the socket, the automatic filter with its confirmation and "自动撰写".
#include "report_chat_fixture.h"

#include "devserver/reply.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using devserver::Reply;

// Returns null until the confirmation is on screen, which lets waitUntil() poll it. The visibility
// check skips a button that exists but is not shown.
QPushButton* startWritingButton(QWidget& host)
{
    for (auto* button : host.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("开始撰写") && button->isVisible())
            return button;
    return nullptr;
}

// Builds a complete stored message at the top of the tree: pid is "0" and the path is "0_" plus
// the id, so 310002 gets "0_310002".
Json longMessage(const char* role, const std::string& id, const std::string& text, qint64 answerType = 0)
{
    return Json{{"role", role}, {"id", id}, {"edit", false}, {"content", {{"content", text}}}, {"level_ids", ""},
        {"ex", "[]"}, {"path", "0_" + id}, {"pid", "0"}, {"answer_type", answerType}, {"expert_ids", Json::array()},
        {"expert_info", Json::array()}};
}

} // namespace

TEST_F(ReportChatTest, GuardsRefuseInOrderAndTheContextWarningLetsTheSendGoOn)
{
    // `arrange` breaks one condition of a send that would otherwise pass. `sends` is true where
    // the toast is only a warning and the request must still go out.
    struct GuardRow {
        const char* name;
        std::function<void(filewrite::ChatViewController&)> arrange;
        QString toast;
        bool sends;
    };
    // The context row sits just one over the total, the smallest excess. The busy row gets its
    // state from a pushed exchange whose answer stays open.
    const std::vector<GuardRow> rows{
        {"filtering", [](auto& c) { c.engine().setAutoFiltering(true); }, QStringLiteral("请等待自动过滤结束。"),
            false},
        {"no chapter", [](auto& c) { c.bind({}, c.projectId, c.reportId, 0, 0); }, QStringLiteral("请选择章节。"),
            false},
        {"busy", [](auto& c) { c.engine().pushExchange(longMessage("user", "310001", "上一问")); },
            QStringLiteral("思考中，请等待..."), false},
        {"blank", [](auto& c) { c.engine().input = QStringLiteral("   "); }, QStringLiteral("请输入内容..."), false},
        {"context", [](auto& c) { c.engine().materialUsage.active_num = c.engine().materialUsage.chat_total + 1; },
            QStringLiteral("目前AI上下文长度已超过8万字，请重点选择必要文件或请选择使用超长文本模型。"), true},
    };
    for (const GuardRow& row : rows) {
        SCOPED_TRACE(row.name);
        filewrite::ChatViewController& c = openChat();
        loadHistory();
        // Counted before `arrange` runs, because the busy row adds two messages of its own there.
        // That is why its length is not compared further down.
        const int before = c.engine().messages().size();
        // Set before `arrange`, since the blank row has to overwrite it.
        c.engine().input = QStringLiteral("请撰写此章节");
        row.arrange(c);
        // Clears what an earlier row left on screen, so that the toast read below comes from this
        // send.
        Overlay::instance().dismiss();
        testing_support::await(c.sendMsg(SendMode::Normal));
        EXPECT_EQ(toast(), row.toast);
        if (row.sends)
            sentBody();
        else
            EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
        EXPECT_EQ(server.requestsTo(QString::fromLatin1(kChatPath)).size(), row.sends ? 1 : 0);
        if (!row.sends && QString::fromLatin1(row.name) != QLatin1String("busy")) {
            EXPECT_EQ(c.engine().messages().size(), before);
        }
        // The controller and the recorded requests go together, so the next row starts with no
        // messages and its count of posts begins at zero.
        Registry::instance().remove<filewrite::ChatViewController>();
        server.clearRequests();
    }
}

TEST_F(ReportChatTest, SendsTheExactBodiesAndTheModelItNames)
{
    filewrite::ChatViewController& c = openChat();
    loadHistory();
    ASSERT_EQ(c.engine().messages().size(), 2);
    // openChat() may have preset a writing model. Emptying the source first leaves model2 as the
    // only choice, and the online switch turns "glm" into "glm:online".
    c.engine().source = AnswerSource{};
    c.engine().source.model2 = QStringLiteral("glm");
    c.isOnlineChange(true);
    c.engine().input = QStringLiteral("请撰写此章节");
    testing_support::await(c.sendMsg(SendMode::Normal));
    // A normal send continues from the last history message, 310003, and carries log_index -1
    // because it replaces no entry.
    EXPECT_EQ(sentBody(),
        (Json{{"inp", "请撰写此章节"}, {"project_id", "p-1"}, {"report_task_id", "31"}, {"report_id", "501"},
            {"model", "glm:online"}, {"ex", "[]"}, {"pid", "310003"}, {"path", "0_310001_310003"}, {"guide", 0},
            {"expert_id", ""}, {"multi_experts", false}, {"log_index", -1}}));
    // The answer comes over the socket, apart from the reply to the request, so the end of
    // sendMsg() is not yet the end of busy.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !c.isAnswering(); }));
    ASSERT_EQ(c.engine().messages().size(), 4);
    EXPECT_EQ(message(2)["id"], "400001"); // the pushed question's id, as text
    EXPECT_NE(text(3).indexOf(QStringLiteral("```svg")), -1);
    EXPECT_NE(text(3).indexOf(QStringLiteral("```mermaid")), -1);
    EXPECT_EQ(message(2)["level_ids"], "400002");
    EXPECT_FALSE(message(2).contains("answer_type") && message(2)["answer_type"] != 0);
    EXPECT_EQ(message(3)["expert_info"], Json::array());

    // A regeneration of the model's answer, then an edit of its question.
    server.clearRequests();
    // With model2 empty the name is taken from `model`, and with online off it gets no suffix.
    c.engine().source.model2.clear();
    c.engine().source.model = QStringLiteral("m1");
    c.isOnlineChange(false);
    // Index 3 is the answer itself. Its id 400002 becomes retry_id, while pid, path and text are
    // those of the question before it, 400001. The body has no "guide" key.
    testing_support::await(c.sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = 3}));
    EXPECT_EQ(sentBody(),
        (Json{{"inp", "请撰写此章节"}, {"project_id", "p-1"}, {"report_task_id", "31"}, {"report_id", "501"},
            {"model", "m1"}, {"ex", "[]"}, {"retry_id", "400002"}, {"pid", "400001"},
            {"path", "0_310001_310003_400001"}, {"expert_id", ""}, {"multi_experts", false}, {"log_index", 3}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !c.isAnswering(); }));
    server.clearRequests();
    c.engine().changeEdit(2, true);
    c.engine().changeContent(2, QStringLiteral("改写后的问题"));
    // An edit takes the index of the question, 2, not of the answer. The new text becomes a
    // sibling of the old question under 310003, so there is no answer id to retry.
    testing_support::await(c.sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = 2}));
    const Json edit = sentBody();
    EXPECT_EQ(edit["inp"], "改写后的问题");
    EXPECT_FALSE(edit.contains("guide"));
    EXPECT_FALSE(edit.contains("retry_id"));
    EXPECT_EQ(edit["log_index"], 2);
    EXPECT_EQ(edit["pid"], "310003");
}

// The kind of the old answer decides what must be chosen: 0 needs a model, 1 an expert, and 2 goes
// out with nothing chosen.
TEST_F(ReportChatTest, ARegenerationNeedsTheSourceOfItsAnswerKind)
{
    struct SourceRow {
        qint64 answerType;
        QString toast;
    };
    for (const SourceRow& row : {SourceRow{0, QStringLiteral("请选择模型")}, SourceRow{1, QStringLiteral("请选择专家")},
             SourceRow{2, QString()}}) {
        SCOPED_TRACE(row.answerType);
        filewrite::ChatViewController& c = openChat();
        c.engine().setMessages(
            {longMessage("user", "310001", "问题"), longMessage("assistant", "310002", "答", row.answerType)});
        // Without this a model preset by openChat() could satisfy the first row, and its refusal
        // would not be seen.
        c.engine().source = AnswerSource{};
        Overlay::instance().dismiss();
        testing_support::await(c.sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = 1}));
        // The overlay may show nothing at all after the row that sends, so toast() is read only
        // when something is up.
        EXPECT_EQ(Overlay::instance().kind() == Overlay::Kind::None ? QString() : toast(), row.toast);
        if (row.toast.isEmpty())
            sentBody();
        const auto posts = server.requestsTo(QString::fromLatin1(kChatPath));
        ASSERT_EQ(posts.size(), row.toast.isEmpty() ? 1 : 0);
        if (!posts.isEmpty()) {
            // The source is empty here, so the flag follows from the answer's kind 2 and not from
            // a choice.
            EXPECT_EQ(chatBody()["multi_experts"], true);
        }
        // The row that sent must finish its answer before the controller is removed; the refused
        // rows pass at once.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !c.isAnswering(); }));
        Registry::instance().remove<filewrite::ChatViewController>();
        server.clearRequests();
    }
}

TEST_F(ReportChatTest, ARefusedRequestShowsTheServersMessageInTheAnswerAndEndsBusy)
{
    filewrite::ChatViewController& c = openChat();
    loadHistory();
    server.route("POST", QString::fromLatin1(kChatPath),
        [](const devserver::RecordedRequest&) { return Reply::failure(7, "算力不足"); });
    c.engine().input = QStringLiteral("请撰写此章节");
    testing_support::await(c.sendMsg(SendMode::Normal));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !c.isAnswering(); }));
    ASSERT_EQ(c.engine().messages().size(), 4) << toast().toStdString();
    // A refused request is prefixed "错误：", whereas an error pushed over the socket reads "错误信息：".
    EXPECT_EQ(text(3), QStringLiteral("错误：算力不足"));
    EXPECT_EQ(message(3)["content"]["type"], "error");

    // A transport failure without an envelope ends busy too; the question refused before comes
    // back with the history, as it was never answered.
    loadHistory();
    server.route("POST", QString::fromLatin1(kChatPath),
        [](const devserver::RecordedRequest&) { return Reply::status(502, "bad gateway"); });
    c.engine().input = QStringLiteral("再试一次");
    testing_support::await(c.sendMsg(SendMode::Normal));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !c.isAnswering(); }));
    // The reloaded history gives four entries, the first two plus the refused question at 2 and
    // its answer at 3. The new exchange takes 4 and 5.
    ASSERT_EQ(c.engine().messages().size(), 6) << toast().toStdString();
    EXPECT_EQ(text(2), QStringLiteral("请撰写此章节"));
    EXPECT_EQ(text(4), QStringLiteral("再试一次"));
    EXPECT_TRUE(text(5).startsWith(QStringLiteral("错误："))) << text(5).toStdString();
}

// The send is suspended between the filter request and the click on "开始撰写". The test holds it
// there to check the drawer, the dialog, the bus events and a second send.
TEST_F(ReportChatTest, TheAutomaticFilterOpensTheDrawerAndTheMessagesFollowTheConfirmation)
{
    filewrite::ChatViewController& c = openChat();
    loadHistory();
    c.projectInfo.auto_filter = 1;
    c.engine().autoFilter = 1;
    QStringList heard;
    // The match is case-sensitive: startAutoFilter and endAutoFilter contain "AutoFilter", but
    // autoFilterChange does not.
    auto listening = eventBus().on(&relay, [&heard](const BusModel& bus) {
        if (bus.name && bus.name->contains(QStringLiteral("AutoFilter")))
            heard << *bus.name;
    });
    c.engine().input = QStringLiteral("自动撰写");
    bool done = false;
    // Started without awaiting, as it cannot finish before the click. Pointer and flag are
    // parameters, not captures: the lambda object is gone after this statement, while parameters
    // live on in the coroutine.
    [](filewrite::ChatViewController* c, bool& done) -> QCoro::Task<void> {
        co_await c->sendMsg(SendMode::Normal);
        done = true;
    }(&c, done);
    EXPECT_TRUE(c.preview().showRightDrawer);
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/auto_filter"), 1));
    // The filter is asked with the chapter's title, "章节名称：" plus the task's question. The typed
    // "自动撰写" is sent only later, in the chat request.
    EXPECT_EQ(
        Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/auto_filter"))[0].body.toStdString()),
        (Json{{"project_id", "p-1"}, {"inp", "章节名称：1.1 项目背景"}, {"path", "0_310001_310003"}, {"type", 2},
            {"ex", "[]"}}));
    QPushButton* start = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (start = startWritingButton(host)) != nullptr; }));
    auto labels = start->parentWidget()->findChildren<QLabel*>();
    ASSERT_GE(labels.size(), 2);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("系统提示"));
    EXPECT_EQ(labels[1]->text(), QStringLiteral("系统已自动匹配相关文件，请确认是否符合需求，<b>可手动勾选调整。</b>"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("startAutoFilter"), QStringLiteral("endAutoFilter")}));
    EXPECT_EQ(c.engine().messages().size(), 2); // nothing before "开始撰写"
    // endAutoFilter has already been heard, yet a second send is still refused: filtering lasts
    // until the user confirms.
    testing_support::await(c.sendMsg(SendMode::Normal));
    EXPECT_EQ(toast(), QStringLiteral("请等待自动过滤结束。"));
    // The click resumes the first send, which only now adds its question and answer and takes two
    // messages to four.
    start->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    EXPECT_EQ(c.engine().messages().size(), 4);
    EXPECT_EQ(sentBody()["inp"], "自动撰写");
    // The listener writes to the local `heard` but is tied to `relay`, which outlives the test
    // body, so it is cancelled before `heard` goes away.
    listening.cancel();
}

TEST_F(ReportChatTest, AutoWritingSwitchesTheFilterOnAndSendsWithGuide)
{
    filewrite::ChatViewController& c = openChat();
    loadHistory();
    // Both the project's setting and the engine's copy start switched off, so the request and the
    // bus events below must come from autoWrite() turning the filter on.
    c.projectInfo.auto_filter = 0;
    c.engine().autoFilter = 0;
    QStringList heard;
    auto listening = eventBus().on(&relay, [&heard](const BusModel& bus) {
        if (bus.name == QStringLiteral("cancelAllKgSelect") || bus.name == QStringLiteral("autoFilterChange"))
            heard << *bus.name + QLatin1Char('=') + bus.data.value_or(QString());
    });
    bool done = false;
    [](filewrite::ChatViewController* c, bool& done) -> QCoro::Task<void> {
        co_await c->autoWrite();
        done = true;
    }(&c, done);
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/updata_prompt"), 1));
    EXPECT_EQ(
        Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/updata_prompt"))[0].body.toStdString()),
        (Json{{"project_id", "p-1"}, {"auto_filter", 1}}));
    QPushButton* start = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (start = startWritingButton(host)) != nullptr; }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard.size() == 2; }));
    // The selection is cleared before the filter is announced as on, and the comparison checks
    // that order too.
    EXPECT_EQ(heard, (QStringList{QStringLiteral("cancelAllKgSelect=0"), QStringLiteral("autoFilterChange=1")}));
    start->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    // The test never fills the input: autoWrite() supplies this text itself. Its guide is 1, where
    // an ordinary send carries 0.
    EXPECT_EQ(sentBody()["inp"], "自动撰写");
    EXPECT_EQ(chatBody()["guide"], 1);
    listening.cancel();
}
