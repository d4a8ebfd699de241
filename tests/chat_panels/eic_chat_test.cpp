// The external-information-collection chat on the chat engine: the three send modes' bodies with
// the cuts and the placeholder, the parent-id guard before the files are taken, the stream over a
// table of chunkings and its failures, the preview at each answer's end, the log, the branch
// switch and the deletion of the conversation, against the stand-in server.
#include "eic_chat_fixture.h"

#include "components/chat_engine/preview_controller.h"
#include "devserver/stream_feed.h"

#include <functional>

namespace {

// The same constant feeds the stream, the expected steps and the expected cache request, so the
// piece must come through unchanged, fences and newlines included.
constexpr auto kEicCodePiece = "```svg\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n```";

// One answer as the server streams it: the question's echo ("--" shows as "模板分析"), reasoning,
// three pieces (the second a code piece), "father" and "end".
QByteArray eicAnswerBody()
{
    // All pieces carry id 300007 and the same path, so they add up in one answer. The echo below
    // has id 300006 and names 300007 in its level_ids, which ties the question to that answer.
    const auto piece = [](Json data) {
        return devserver::streamEvent({{"event", "message"}, {"role", "assistant"}, {"id", "300007"},
            {"path", "300001_300002_300003_300006_300007"}, {"level_ids", ""}, {"data", std::move(data)}});
    };
    // Seven events in all. Adding or reordering one means changing eicAnswerSteps() to match,
    // since EachStreamedEventShowsOnItsOwn pairs them by position.
    return devserver::streamEvent({{"event", "message"}, {"role", "user"}, {"id", "300006"}, {"ex", "[]"},
               {"path", "300001_300002_300003_300006"}, {"level_ids", "300007"}, {"data", {{"content", "--"}}}})
        + devserver::streamEvent({{"event", "think"}, {"data", "想"}}) + piece({{"content", "甲"}})
        + piece({{"content", kEicCodePiece}, {"type", "code"}}) + piece({{"content", "乙"}})
        + devserver::streamEvent({{"event", "father"}, {"level_ids", "300007"}})
        + devserver::streamEvent({{"event", "end"}, {"data", {{"content", "完整"}, {"think", "想"}}}});
}

// A name for the test report and a function that splits the body into the chunks the server sends.
struct EicChunking {
    const char* name;
    std::function<QList<QByteArray>(const QByteArray&)> cut;
};

// GoogleTest finds this by its name and prints the case's name; it has no readable form for a
// struct that holds a std::function.
void PrintTo(const EicChunking& c, std::ostream* out)
{
    *out << c.name;
}

// Lists the offsets at which to cut, leaving out 0 and the end so that no empty chunk arises. A
// body of 20 bytes with size 7 is cut at 7 and 14; one of 14 bytes is cut at 7 only. The size must
// be positive, or the loop would not end.
QList<QByteArray> eicCutEvery(const QByteArray& body, int size)
{
    QList<int> at;
    for (int offset = size; offset < body.size(); offset += size)
        at << offset;
    return devserver::cutAt(body, at);
}

// The cases run from one chunk to one chunk per byte. The small cuts fall inside event separators
// and inside the three-byte UTF-8 characters, so the reader has to hold back incomplete input.
const std::vector<EicChunking> kEicChunkings{
    {"Whole", [](const QByteArray& body) { return QList<QByteArray>{body}; }},
    {"EventByEvent",
        [](const QByteArray& body) {
            // Each event is a single line, because newlines within the code piece are escaped in
            // its JSON. Splitting at newlines therefore gives whole events, and the blank line
            // that ends each one is put back.
            QList<QByteArray> events;
            for (const QByteArray& event : body.split('\n'))
                if (!event.isEmpty())
                    events << event + "\n\n";
            return events;
        }},
    {"SevenBytes", [](const QByteArray& body) { return eicCutEvery(body, 7); }},
    {"EveryByte", [](const QByteArray& body) { return eicCutEvery(body, 1); }},
};

// Each chunking runs on a fresh controller with the three-message log already loaded.
class EicStream : public EicChat, public ::testing::WithParamInterface<EicChunking> { };

// The answer's steps over eicAnswerBody(), one an event: the placeholder, the reasoning, the
// pieces accumulating (the code piece among them), then the end's content.
QStringList eicAnswerSteps()
{
    // Entry n is what the answer shows after n events, entry 0 being the placeholder. Entries 0
    // and 1 are equal because the echo changes only the question; 5 and 6 are equal because
    // "father" changes no text.
    const QString code = QString::fromUtf8(kEicCodePiece);
    return {QStringLiteral("思考中|"), QStringLiteral("思考中|"), QStringLiteral("思考中|想"), QStringLiteral("甲|想"),
        QStringLiteral("甲") + code + QStringLiteral("|想"), QStringLiteral("甲") + code + QStringLiteral("乙|想"),
        QStringLiteral("甲") + code + QStringLiteral("乙|想"), QStringLiteral("完整|想")};
}

// What the answer shows, step by step: "text|think".
QString eicAnswerStep(const Json& content)
{
    // A missing or non-text key reads as "", so the placeholder without reasoning gives "思考中|".
    return eicText(content.value("content", Json())) + u'|' + eicText(content.value("think", Json()));
}

} // namespace

TEST_P(EicStream, ShowsEachStepAndEndsOnThePreviewTab)
{
    ChatEngine& engine = controller->engine();
    PreviewController& preview = controller->preview();
    server.answer(
        "POST", QString::fromLatin1(eic_chat::kStreamPath), devserver::Reply::stream(GetParam().cut(eicAnswerBody())));
    QStringList steps;
    const auto noting = QObject::connect(&engine, &ChatEngine::changed, [&] {
        // The log holds three messages, and the send adds a question and an answer. Until there
        // are five, the last message is not the new answer.
        if (engine.messages().size() != 5) // the question and its answer not yet added
            return;
        const QString step = eicAnswerStep(contentAt());
        // The signal can fire without a change to the text, so equal neighbours are noted once.
        if (steps.isEmpty() || steps.last() != step)
            steps << step;
    });
    engine.input = QStringLiteral("--");
    await(engine.sendMsg(SendMode::Normal));
    waitForEnd();
    // The handler writes to a local list by reference, so it is removed before that list goes out
    // of scope.
    QObject::disconnect(noting);

    const QStringList every = eicAnswerSteps();
    qsizetype found = 0; // whatever the cuts, the steps come in this order and none else
    for (const QString& step : steps)
        found = every.indexOf(step, found);
    EXPECT_NE(found, -1) << steps.join(u'/').toStdString();
    // The text of "end" replaces the accumulated pieces; it is not appended to them.
    EXPECT_EQ(steps.last(), QStringLiteral("完整|想"));

    ASSERT_EQ(engine.messages().size(), 5);
    // Message 3 is the question, which took its id from the echo, and message 4 is the answer,
    // which took its id from the pieces.
    EXPECT_EQ(engine.messages().at(3)["id"], "300006");
    EXPECT_EQ(eicText(contentAt(3)["content"]), "模板分析");
    EXPECT_EQ(engine.messages().at(4)["id"], "300007");
    // The code piece opened the code tab; the end brought the preview tab back and stored the code.
    EXPECT_EQ(preview.sandboxData, (Json{{"content", kEicCodePiece}, {"type", "code"}}));
    EXPECT_TRUE(preview.showSandbox);
    EXPECT_EQ(preview.codeOrPreview, PreviewController::kPreviewTab);
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/cache_code"), 1));
    // The body holds the code alone, with its fences, and no type.
    EXPECT_EQ(Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/cache_code"))[0].body.toStdString()),
        (Json{{"code", kEicCodePiece}}));
}

// GoogleTest builds test names from these, so each name in the table must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Chunkings, EicStream, ::testing::ValuesIn(kEicChunkings),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EicChat, EachStreamedEventShowsOnItsOwn)
{
    ChatEngine& engine = controller->engine();
    // The feed lets the test write the body while the reply is open, so each event can be checked
    // before the next one is sent.
    auto feed = std::make_shared<devserver::StreamFeed>();
    server.answer("POST", QString::fromLatin1(eic_chat::kStreamPath), devserver::Reply::stream({}).withFeed(feed));
    engine.input = QStringLiteral("--");
    await(engine.sendMsg(SendMode::Normal));
    ASSERT_TRUE(received(QString::fromLatin1(eic_chat::kStreamPath), 1));
    const QStringList steps = eicAnswerSteps();
    qsizetype step = 0;
    for (const QByteArray& event : eicAnswerBody().split('\n')) {
        if (event.isEmpty())
            continue;
        feed->write(event + "\n\n");
        // The step is raised before the lookup, so the first event is compared with entry 1. For
        // the echo and "father" the expected text is already showing and the wait passes at once.
        const QString expected = steps.value(++step);
        EXPECT_TRUE(waitUntil([&] { return eicAnswerStep(contentAt()) == expected; }))
            << expected.toStdString() << " / " << eicAnswerStep(contentAt()).toStdString();
    }
    // Seven events against eight steps: this fails if an event is added without its step.
    EXPECT_EQ(step, steps.size() - 1);
    EXPECT_EQ(eicText(contentAt(3)["content"]), "模板分析"); // the echo of "--"
    // The test never closes the feed, so the reply is stopped by hand.
    engine.abortReply();
}

TEST_F(EicChat, FailuresEndTheAnswerWithTheirText)
{
    // One way for a reply to fail and the exact content the answer must end with. A null content
    // marks the case whose text ends in a variable reason, so only its start is checked.
    struct Failure {
        const char* name;
        devserver::Reply reply;
        Json content; // of the answer
    };
    const QByteArray piece = devserver::streamEvent(
        {{"event", "message"}, {"role", "assistant"}, {"id", "300007"}, {"data", {{"content", "甲"}}}});
    // The cases differ in what they leave in the answer. A failure found on this side, such as a
    // missing answer or a broken body, sets type "error", while the server's "error" event sets
    // the text only. In the two cases that begin with a piece, its "甲" is replaced and not kept.
    // The byte 0xFF can occur nowhere in UTF-8, so the second chunk of the last case breaks the
    // body for certain.
    const std::vector<Failure> failures{
        // "father" before any piece: the answer fails.
        {"FatherFirst", devserver::Reply::stream({devserver::streamEvent({{"event", "father"}, {"level_ids", ""}})}),
            Json{{"content", "未得到程序响应，请重新生成"}, {"type", "error"}}},
        // An "error" event ends the reply: what follows in its chunk ("end" too) is dropped.
        {"ErrorInAChunk",
            devserver::Reply::stream({piece + devserver::streamEvent({{"event", "error"}, {"data", "坏了"}})
                + devserver::streamEvent({{"event", "end"}, {"data", {{"content", "完"}}}})}),
            Json{{"content", "错误信息：坏了"}}},
        // Alone, it keeps the answer's type.
        {"ErrorAlone", devserver::Reply::stream({devserver::streamEvent({{"event", "error"}, {"data", "坏了"}})}),
            Json{{"content", "错误信息：坏了"}}},
        {"RequestFails", devserver::Reply::status(502), Json()}, // "流请求失败：" and the reason
        {"BodyBreaks", devserver::Reply::stream({piece, "\xff"}),
            Json{{"content", "流错误：回答内容不是有效的 UTF-8 文本"}, {"type", "error"}}},
    };
    ChatEngine& engine = controller->engine();
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // The list is put back to three messages each time, so no case builds on the failed answer
        // of the one before.
        engine.setMessages({eicLog()[0], eicLog()[1], eicLog()[2]});
        server.answer("POST", QString::fromLatin1(eic_chat::kStreamPath), f.reply);
        engine.input = QStringLiteral("问");
        await(engine.sendMsg(SendMode::Normal));
        waitForEnd();
        const Json content = contentAt();
        if (f.content.is_null()) {
            EXPECT_TRUE(eicText(content["content"]).startsWith(QStringLiteral("流请求失败：")));
            EXPECT_EQ(content.value("type", Json()), "error");
        } else {
            // Comparing the whole map also proves that no "type" is present where none is
            // expected.
            EXPECT_EQ(content, f.content);
        }
        EXPECT_FALSE(engine.isWaiting());
    }
}

TEST_F(EicChat, APreviewAtTheEndStoresItsCodeUnlessBlank)
{
    PreviewController& preview = controller->preview();
    ChatEngine& engine = controller->engine();
    const QString cacheCode = QStringLiteral("/im-p/api/v1/project/p/cache_code");
    // The preview is filled by hand because the fixture's default reply is a lone "end" event,
    // which brings no code. That end is what triggers the preview.
    preview.sandboxData = Json{{"content", "  "}, {"type", "language-svg"}};
    engine.input = QStringLiteral("问");
    await(engine.sendMsg(SendMode::Normal));
    waitForEnd();
    ASSERT_TRUE(waitUntil([&] { return !preview.previewUrl.isEmpty(); }));
    EXPECT_EQ(preview.previewUrl, PreviewController::previewAddress(QStringLiteral("language-svg"), 0));
    EXPECT_TRUE(server.requestsTo(cacheCode).isEmpty()); // a blank code is never stored

    preview.sandboxData = Json{{"content", "graph LR"}, {"type", "language-mermaid"}};
    engine.setMessages({eicLog()[0], eicLog()[1], eicLog()[2]}); // an answer with its server ids
    engine.input = QStringLiteral("再问");
    await(engine.sendMsg(SendMode::Normal));
    waitForEnd();
    ASSERT_TRUE(received(cacheCode, 1));
    // The address is awaited separately from the request, since receiving the request does not
    // mean its reply has been handled.
    ASSERT_TRUE(waitUntil([&] { return preview.previewUrl.contains(QStringLiteral("/home/mermaid?uuid=")); }));
    EXPECT_NE(preview.previewUrl, PreviewController::previewAddress(QStringLiteral("language-mermaid"), 0));
}

TEST_F(EicChat, ARegenerationAndAnEditCutTheListAndFatherUpdatesTheMessageAbove)
{
    ChatEngine& engine = controller->engine();
    // The log grows to six messages: the question 300004 is at index 3, its answer 300008 at 4 and
    // a further question at 5.
    Json log = eicLog();
    log.push_back(eicMessage("user", "300004", "300001_300002_300003_300004", "问二", "300008"));
    log.push_back(eicMessage("assistant", "300008", "300001_300002_300003_300004_300008", "答二"));
    log.push_back(eicMessage("user", "300009", "300001_300002_300003_300004_300008_300009", "问三"));
    const std::vector<Json> messages(log.begin(), log.end());
    auto feed = std::make_shared<devserver::StreamFeed>();
    server.answer("POST", QString::fromLatin1(eic_chat::kStreamPath), devserver::Reply::stream({}).withFeed(feed));

    engine.setMessages(messages);
    // Regenerating the answer at 4 drops the question at 5 and turns 4 into the placeholder, so
    // five messages remain.
    await(engine.sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = 4}));
    ASSERT_EQ(engine.messages().size(), 5); // 0 to 4, the answer at 4 the placeholder
    EXPECT_EQ(eicText(contentAt(4)["content"]), "思考中");
    ASSERT_TRUE(received(QString::fromLatin1(eic_chat::kStreamPath), 1));
    feed->write(devserver::streamEvent({{"event", "father"}, {"level_ids", "300008_300010"}}));
    // The placeholder is at 4, so "father" updates the question at 3, which now lists the old
    // answer and the new one.
    EXPECT_TRUE(waitUntil([&] { return engine.messages().at(3)["level_ids"] == "300008_300010"; }));
    engine.abortReply();

    // The first half cut the list, so the full six messages are put back before the second.
    engine.setMessages(messages);
    engine.changeEdit(3, true);
    engine.changeContent(3, QStringLiteral("改过的问二"));
    // Editing keeps the messages up to the question at 3 and puts a new placeholder after it,
    // dropping the old answer at 4 and the question at 5.
    await(engine.sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = 3}));
    ASSERT_EQ(engine.messages().size(), 5); // 0 to 4: the edited question, then the placeholder
    EXPECT_EQ(eicText(contentAt(3)["content"]), "改过的问二");
    EXPECT_EQ(eicText(contentAt(4)["content"]), "思考中");
    ASSERT_TRUE(received(QString::fromLatin1(eic_chat::kStreamPath), 2));
    feed->write(devserver::streamEvent({{"event", "father"}, {"level_ids", "300004_300011"}}));
    // An edited question is a new sibling of the old one. The message that gains a child is
    // therefore the answer above it, at index 2, and not the question itself.
    EXPECT_TRUE(waitUntil([&] { return engine.messages().at(2)["level_ids"] == "300004_300011"; }));
    engine.abortReply();
}

TEST_F(EicChat, TheThreeModesSendTheirKeysInOrderAndTakeTheFiles)
{
    ChatEngine& engine = controller->engine();
    // One file has finished and one has only started, so the body must carry a single file, while
    // sending empties the whole list.
    engine.inputFiles = Json::array({Json{{"name", "a.pdf"}, {"status", "success"}}, Json{{"status", "start"}}});
    engine.input = QStringLiteral("问二");
    await(engine.sendMsg(SendMode::Normal));
    waitForEnd();
    EXPECT_EQ(sentKeys(), (std::vector<std::string>{"inp", "project_id", "ex", "pid", "path", "project_p_ids"}));
    const Json normal = sentBody();
    EXPECT_EQ(normal["inp"], "问二");
    // A normal question hangs below the last message, so pid and path are those of the answer
    // 300003.
    EXPECT_EQ(normal["pid"], "300003");
    EXPECT_EQ(normal["path"], "300001_300002_300003");
    // "ex" is a string that itself contains JSON, hence the second parse.
    EXPECT_EQ(Json::parse(normal["ex"].get<std::string>()).size(), 1u); // only the processed file
    EXPECT_EQ(normal["project_p_ids"], Json::array());
    EXPECT_TRUE(engine.inputFiles.empty());

    engine.setMessages({eicLog()[0], eicLog()[1], eicLog()[2]});
    // A regeneration takes its text from the question above the answer and sends the old answer's
    // id as retry_id, a key the other two modes leave out.
    await(engine.sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = 2}));
    waitForEnd();
    EXPECT_EQ(
        sentKeys(), (std::vector<std::string>{"inp", "project_id", "ex", "retry_id", "pid", "path", "project_p_ids"}));
    EXPECT_EQ(sentBody()["retry_id"], "300003");
    EXPECT_EQ(sentBody()["inp"], "问一");

    engine.setMessages({eicLog()[0], eicLog()[1], eicLog()[2]});
    engine.changeEdit(1, true);
    engine.changeContent(1, QStringLiteral("改过的问题"));
    await(engine.sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = 1}));
    waitForEnd();
    EXPECT_EQ(sentKeys(), (std::vector<std::string>{"inp", "project_id", "ex", "pid", "path", "project_p_ids"}));
    EXPECT_EQ(sentBody()["inp"], "改过的问题");
    // The parent is the root 300001 and not the edited message 300002, so the server can place the
    // new question beside the old one.
    EXPECT_EQ(sentBody()["pid"], "300001");
}

// A deleted (emptied) conversation takes a new question at the root.
TEST_F(EicChat, AnEmptyConversationTakesANewQuestion)
{
    ChatEngine& engine = controller->engine();
    engine.setMessages({});
    engine.inputFiles = Json::array({Json{{"status", "success"}}});
    engine.input = QStringLiteral("问");
    await(engine.sendMsg(SendMode::Normal));
    waitForEnd();
    ASSERT_EQ(server.requestsTo(QString::fromLatin1(eic_chat::kStreamPath)).size(), 1);
    // With no last message to hang below, the pid is empty and the path is "0". The send must
    // still go out and take the files.
    EXPECT_EQ(sentBody()["pid"], "");
    EXPECT_EQ(sentBody()["path"], "0");
    EXPECT_TRUE(engine.inputFiles.empty());
    ASSERT_EQ(engine.messages().size(), 2);
}

TEST_F(EicChat, SwitchLoadsTheBranchAndDeletionReloadsOrRefuses)
{
    Json branch = eicLog();
    branch[2] = eicMessage("assistant", "300005", "300001_300002_300005", "答二");
    // Set on purpose, so the check below shows that a switch clears edit mode just as the first
    // load does.
    branch[2]["edit"] = true;
    server.answer("POST", QString::fromLatin1(kEicSwitch), devserver::Reply::envelope(branch));
    await(controller->engine().switchHistoryList(QStringLiteral("300001_300002_300005")));
    const auto switched = server.requestsTo(QString::fromLatin1(kEicSwitch));
    ASSERT_EQ(switched.size(), 1);
    EXPECT_EQ(
        Json::parse(switched[0].body.toStdString()), (Json{{"project_id", "3106"}, {"path", "300001_300002_300005"}}));
    ASSERT_EQ(controller->engine().messages().size(), 3);
    EXPECT_EQ(controller->engine().messages().at(2)["id"], "300005");
    EXPECT_EQ(controller->engine().messages().at(2)["edit"], false);

    // A success that carries no data.
    server.answer("POST", QString::fromLatin1(kEicDelete), devserver::Reply::envelope(std::nullopt));
    QStringList shown; // the reload's "加载中..." follows the toast at once
    // The texts are collected from the signal because the reload's caption replaces the toast
    // before the test could read it.
    const auto noting
        = QObject::connect(&Overlay::instance(), &Overlay::changed, [&shown] { shown << Overlay::instance().text(); });
    EXPECT_TRUE(await(controller->resetChat()));
    QObject::disconnect(noting);
    EXPECT_TRUE(shown.contains(QStringLiteral("删除成功")));
    // The fixture clears the recorded requests after the first load, so a count of one can only be
    // the reload.
    EXPECT_TRUE(received(QString::fromLatin1(kEicLog), 1)); // the conversation loads again
    EXPECT_EQ(Json::parse(server.requestsTo(QString::fromLatin1(kEicDelete))[0].body.toStdString()),
        (Json{{"project_id", "3106"}}));

    server.answer("POST", QString::fromLatin1(kEicDelete), devserver::Reply::failure(1, "不可删除"));
    EXPECT_FALSE(await(controller->resetChat()));
    EXPECT_TRUE(waitUntil([] { return Overlay::instance().text() == QStringLiteral("删除失败"); }));
}

TEST_F(EicChat, TheLogLoadsOutOfEditModeAndAFailedLoadOrSwitchKeepsTheMessages)
{
    ChatEngine& engine = controller->engine();
    EXPECT_EQ(engine.messages().at(1)["edit"], false);
    // A copy, so it still holds the old messages if a failed load were to change the store.
    const std::vector<Json> shown = engine.messages().all();
    QStringList captions;
    const auto noting = QObject::connect(&Overlay::instance(), &Overlay::changed, [&captions] {
        // Only loading captions are collected; the error toasts use the same overlay and would
        // spoil the counts.
        if (Overlay::instance().kind() == Overlay::Kind::Loading)
            captions << Overlay::instance().text();
    });
    // Covers a refusal inside a normal reply and a plain HTTP failure, each for both the log and
    // the switch.
    for (const devserver::Reply& refusal : {devserver::Reply::failure(1, "读取失败"), devserver::Reply::status(502)}) {
        server.answer("GET", QString::fromLatin1(kEicLog), refusal);
        server.answer("POST", QString::fromLatin1(kEicSwitch), refusal);
        await(controller->getReportChatList());
        EXPECT_EQ(engine.messages().all(), shown);
        await(engine.switchHistoryList(QStringLiteral("300001_300002_300005")));
        EXPECT_EQ(engine.messages().all(), shown);
    }
    QObject::disconnect(noting);
    // Two refusals with one load and one switch each give two captions of either kind.
    EXPECT_EQ(captions.count(QStringLiteral("加载中...")), 2);
    EXPECT_EQ(captions.count(QStringLiteral("切换中...")), 2);
    // A failed request must also take its loading overlay down, or the page would stay covered.
    EXPECT_NE(Overlay::instance().kind(), Overlay::Kind::Loading);
}
