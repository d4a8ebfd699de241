// The question-answering dialog on the demo service and on scripted streams: the question's body,
// the events drawn on the cards, the keys of the input, the refusals, the failures, the text tools
// and closing while an answer streams.
#include "kag_fixture.h"

#include "components/chat/answer_body.h"
#include "components/chat/layer_dialog.h"
#include "components/chat/selection_tool_bar.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_card.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_events.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_input.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_steps_flow.h"

#include <in_sight.h>
#include <moving_parts.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

namespace {

// Scripted answers and request counts both use this constant, so they speak of the same route.
const QString kSubmitPath = QStringLiteral("/im-p/api/v1/kag/submit");

// Adds to the shared fixture the ways of driving the dialog: opening it, asking directly or
// through key events, and scripting the stream that answers. ask() skips the key handling, so
// tests about keys use press() and release() instead.
class KagChatTest : public KagTest {
protected:
    KAGChatModelBox* openChat(const QString& baseId = QStringLiteral("101"), const QString& grant = {})
    {
        // The base id comes back as "projectId" in the submit body, and "3106" as "project_id"
        // when a text is added to a layer.
        KAGChatModelBox::open(baseId, grant, QStringLiteral("3106"));
        return waitFor<KAGChatModelBox>();
    }

    // Calls sendMsg() itself, so the rules of the Return key play no part.
    static void ask(KAGChatModelBox* box, const QString& text)
    {
        box->input()->field()->setPlainText(text);
        box->sendMsg();
    }

    // Answers the submit route with these events, `delay` apart (kept open when asked).
    void scriptAnswer(const QList<Json>& events, std::chrono::milliseconds delay = {}, bool keepOpen = false)
    {
        // One chunk for each event, so that `delay` falls between events and not inside one.
        QList<QByteArray> chunks;
        for (const Json& event : events)
            chunks << devserver::streamEvent(event);
        devserver::Reply reply = devserver::Reply::stream(chunks, delay);
        if (keepOpen)
            reply.withKeepOpen();
        // The answer stays on the route for later requests too, until another one is set.
        server.answer("POST", kSubmitPath, reply);
    }

    static void press(QWidget* field, int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false)
    {
        // Sent synchronously, so the field has handled the key when press() returns and checks can
        // follow at once. `repeat` marks the event as the auto-repeat of a key held down.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QApplication::sendEvent(field, &event);
    }
    static void release(QWidget* field, int key)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    }
};

} // namespace

// A card in the dialog's list: its action bar shows and hides as the pointer comes and goes, and
// the long answer's document is laid out once, at the card's width, however often the card's
// layout asks (Qt's size hints ask at the body's narrow hint width).
TEST(KagChatCard, AnsweredCardKeepsItsAnswerLaidOutAcrossRefreshes)
{
    QScrollArea list;
    list.setWidgetResizable(true);
    // Has no parent until setWidget() hands it to the scroll area, which then owns it together
    // with the cards.
    auto* column = new QWidget;
    auto* cards = new QVBoxLayout(column);
    auto* card = new KagChatCard(1, false, column);
    // Aligned left, the card takes its hinted width and is not stretched over the column. This is
    // how the narrow hints come into play.
    cards->addWidget(card, 0, Qt::AlignLeft);
    cards->addStretch();
    list.setWidget(column);
    list.resize(900, 600);
    list.show();
    Json record = kag_chat::assistantRecord(QStringLiteral("能耗"));
    std::string answer;
    // Paragraphs this long wrap differently at a narrow width, so laying the document out at
    // another width would change its size and be noticed by the spy.
    for (int i = 0; i < 40; ++i)
        answer += "第 " + std::to_string(i) + " 段：能耗按栋计量，按月复盘，覆盖全部楼宇。\n\n";
    record["content"]["content"] = answer;
    card->refresh(record, false, true);
    testing_support::settleLayouts();
    // Attached after the first refresh has settled, so the one layout that is needed is not
    // counted.
    QSignalSpy layouts(
        card->answerBody()->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    for (int i = 0; i < 6; ++i) {
        // The last argument alternates, false for even and true for odd rounds, so the card's
        // layout has to react each time while the record stays the same.
        card->refresh(record, false, i % 2 == 1);
        testing_support::settleLayouts();
    }
    EXPECT_EQ(layouts.size(), 0);
    // No layout at all would also give a count of zero; this shows that the document has the width
    // of the card's viewport.
    EXPECT_EQ(int(card->answerBody()->document()->textWidth()), card->answerBody()->viewport()->width());
}

TEST_F(KagChatTest, ADemoAnswerShowsItsStepsAnswerAndFile)
{
    KAGChatModelBox* box = openChat();
    ASSERT_NE(box, nullptr);
    // The blanks around the text matter: the request must carry it trimmed, while the message in
    // the dialog keeps it as typed.
    box->input()->field()->setPlainText(QStringLiteral("  园区能耗 "));
    EXPECT_TRUE(box->input()->sendButton()->isVisible());
    press(box->input()->field(), Qt::Key_Return);
    ASSERT_TRUE(received(kSubmitPath, 1));
    const auto request = server.requestsTo(kSubmitPath).first();
    // Compared byte by byte, so the order of the keys and the empty last value count as well.
    EXPECT_EQ(request.body, QByteArray(R"({"projectId":"101","instruction":"园区能耗","kg_project_uuid":""})"));
    EXPECT_EQ(request.header("Accept"), QByteArray("text/event-stream"));
    EXPECT_EQ(request.header("open-id"), QByteArray(devserver::demo::kOpenId));
    EXPECT_TRUE(box->input()->field()->toPlainText().isEmpty());
    // Asking adds two records at once: the question at 0 and the answer at 1, which is filled as
    // events arrive.
    ASSERT_EQ(box->messages().size(), 2);
    EXPECT_EQ(box->messages()[0]["content"]["content"], "  园区能耗 ");
    // Checked as soon as the request has arrived, while the answer still runs: the waiting row
    // shows and the action bar does not.
    EXPECT_TRUE(box->flags().busy);
    EXPECT_TRUE(box->cardAt(1)->waitingRow()->isVisible());
    EXPECT_FALSE(box->cardAt(1)->actionBar()->isVisible());

    // The two flags can clear at different moments, as FILE_FINISH frees the input while the body
    // goes on, so both are awaited.
    ASSERT_TRUE(waitUntil([&] { return !box->flags().busy && !box->flags().thinking; }, 10000));
    KagChatCard* answer = box->cardAt(1);
    EXPECT_TRUE(answer->answerBody()->answer().startsWith(QStringLiteral("## 结论")));
    ASSERT_EQ(answer->steps()->stepCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(answer->steps()->markOf(i), kag_marks::Mark::Done);
    EXPECT_EQ(answer->fileChip()->state(), QStringLiteral("success"));
    EXPECT_TRUE(answer->fileChip()->downloadButton()->isVisible());
    EXPECT_FALSE(answer->waitingRow()->isVisible());
    EXPECT_TRUE(answer->actionBar()->isVisible());
    EXPECT_TRUE(answer->copyButton()->isVisible());

    // Copy, then save the generated file (".TXT" kept, no extension gets ".txt").
    answer->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), answer->answerBody()->answer());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("已复制到剪贴板"));
    const QString upper = storage.filePath(QStringLiteral("答案.TXT"));
    const QString bare = storage.filePath(QStringLiteral("答案2"));
    // One scripted reply for each click on the download button: a path with an extension, a path
    // without one, and an empty reply for a cancelled dialog.
    fileDialogs->answers = {{upper}, {bare}, {}};
    for (int i = 0; i < 3; ++i)
        answer->fileChip()->downloadButton()->click();
    EXPECT_TRUE(QFile::exists(upper));
    EXPECT_TRUE(QFile::exists(bare + QStringLiteral(".txt")));
    QFile saved(upper);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(saved.readAll()).startsWith(QStringLiteral("问题：园区能耗")));
    // The cancelled dialog was still opened, so three questions are counted although two files
    // were saved.
    ASSERT_EQ(fileDialogs->asked.size(), 3U);
    EXPECT_EQ(fileDialogs->asked[0].title, QStringLiteral("保存text文件"));
    EXPECT_TRUE(fileDialogs->asked[0].proposed.startsWith(QStringLiteral("园区能耗 _")));
    EXPECT_TRUE(fileDialogs->asked[0].proposed.endsWith(QStringLiteral(".txt")));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("保存文件成功")); // the cancelled third says nothing
}

// The input is as high as its lines, up to five, in the font it draws with: no scroll bar while
// they fit (the empty input included), one past five lines.
TEST_F(KagChatTest, TheInputScrollsOnlyPastFiveLines)
{
    KAGChatModelBox* box = openChat();
    KagChatField* field = box->input()->field();
    // Heights and scroll ranges mean something only once the field is shown and laid out.
    ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
    // The empty input comes again after seven lines, so the field must also shrink back and lose
    // its scroll bar.
    const struct {
        int lines;
        bool scrolls;
    } cases[] = {{0, false}, {1, false}, {3, false}, {5, false}, {7, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        QStringList text;
        for (int i = 0; i < c.lines; ++i)
            text << QStringLiteral("第%1行").arg(i + 1);
        field->setPlainText(text.join(QLatin1Char('\n')));
        ASSERT_TRUE(waitUntil([&] { return field->verticalScrollBar()->isVisible() == c.scrolls; }));
        if (c.scrolls)
            continue;
        // No line hidden, by the wheel either (the edit sets its range once the text is laid out).
        EXPECT_TRUE(waitUntil([&] { return field->verticalScrollBar()->maximum() == 0; }))
            << field->verticalScrollBar()->maximum();
        // With a scroll range of 0, the text starts at the top of the viewport. The bottom of the
        // last block then tells whether every line is in view.
        const QTextBlock last = field->document()->lastBlock();
        const QRectF shown = field->document()->documentLayout()->blockBoundingRect(last);
        EXPECT_LE(shown.bottom(), field->viewport()->height());
    }
}

TEST_F(KagChatTest, RefusalsAndTheKeysOfTheInput)
{
    // The stream sends one event and stays open, so the exchange is still running when the second
    // question is refused below.
    scriptAnswer({Json{{"event", "FILE_INIT"}, {"data", Json::object()}}}, {}, true);
    KAGChatModelBox* box = openChat();
    KagChatField* field = box->input()->field();
    press(field, Qt::Key_Return);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请输入内容"));
    EXPECT_TRUE(field->toPlainText().isEmpty()); // no line break either
    EXPECT_TRUE(box->messages().isEmpty());

    field->setPlainText(QStringLiteral("第一行"));
    // Selects the middle character, from 1 to 2. Shift and Return then replace it with a line
    // break, which leaves the cursor at 2.
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
    // Shift is pressed and released as a key of its own, the order a real keyboard gives, and
    // Return comes in between.
    press(field, Qt::Key_Shift, Qt::ShiftModifier);
    press(field, Qt::Key_Return, Qt::ShiftModifier);
    release(field, Qt::Key_Shift);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("第\n行"));
    EXPECT_EQ(field->textCursor().position(), 2);
    press(field, Qt::Key_Enter, Qt::KeypadModifier); // the keypad's Enter does nothing
    press(field, Qt::Key_Return, {}, true); // nor does a repeat
    EXPECT_TRUE(box->messages().isEmpty());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("第\n行"));

    // With Shift released, a plain Return asks the question, and the line break travels inside the
    // instruction.
    press(field, Qt::Key_Return);
    ASSERT_TRUE(received(kSubmitPath, 1));
    EXPECT_EQ(bodies(kSubmitPath).first()["instruction"], "第\n行");
    // The field can be edited while an answer runs, and the refused text must stay in it so the
    // user can send it later.
    field->setPlainText(QStringLiteral("再问"));
    press(field, Qt::Key_Return);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请等待当前任务结束"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("再问"));
    // The refusal adds no record: still one question and its answer.
    EXPECT_EQ(box->messages().size(), 2);
    // FILE_INIT alone puts the file in the running state, in which it cannot be downloaded yet.
    ASSERT_TRUE(waitUntil([&] { return box->messages()[1]["file"]["state"] == "running"; }));
    EXPECT_FALSE(box->cardAt(1)->fileChip()->downloadButton()->isVisible());

    // Closing aborts the stream.
    QSignalSpy dropped(&server, &devserver::DevServer::streamDropped);
    // The server keeps this stream open, so a drop can only come from the client's side.
    closeTop();
    ASSERT_TRUE(waitUntil([&] { return dropped.count() == 1; }));
    EXPECT_EQ(dropped.first().first().toString(), kSubmitPath);
}

TEST_F(KagChatTest, ErrorsEndTheExchangeWithTheirTexts)
{
    KAGChatModelBox* box = openChat();
    // The demo service answers this question with an error event.
    ask(box, QStringLiteral("制造一个错误"));
    // The card may not exist yet, so it is tested before its action bar is asked.
    ASSERT_TRUE(waitUntil([&] { return box->cardAt(1) && box->cardAt(1)->actionBar()->isVisible(); }, 10000));
    EXPECT_FALSE(box->flags().busy);
    // The text of an ERROR event is shown with "错误：" in front, which sets it apart from a refused
    // request or a broken body.
    EXPECT_EQ(box->messages()[1]["content"]["content"], "错误：知识库检索失败");
    KagChatCard* card = box->cardAt(1);
    EXPECT_TRUE(card->copyButton()->isVisible()); // "ERROR" is an answer text, not a failed request

    // A scroll by the user stops the automatic scrolling until the next question.
    box->messageList()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // Qt emits actionTriggered for triggerAction() but not for setValue(), so a step like this one
    // can be told from scrolling done by the program.
    EXPECT_TRUE(box->userScrolled());

    // A refused request: "流请求失败：" and no "复制".
    server.answer("POST", kSubmitPath, devserver::Reply::status(403));
    ask(box, QStringLiteral("再问"));
    // Asking clears the mark at once, before any reply has arrived.
    EXPECT_FALSE(box->userScrolled());
    // Records are counted over the whole dialog, two for each exchange, so this answer is at index
    // 3.
    ASSERT_TRUE(waitUntil([&] { return box->messages().size() == 4 && !box->flags().busy; }));
    EXPECT_EQ(box->messages()[3]["content"]["type"], "error");
    EXPECT_TRUE(box->messages()[3]["content"]["content"].get<std::string>().starts_with("流请求失败："));
    // The cards show it once they took the change.
    ASSERT_TRUE(waitUntil([&] {
        return box->cardAt(3) && box->cardAt(3)->addButton()->isVisible()
            && !box->cardAt(1)->actionBar()->isVisible(); // neither last nor hovered
    }));
    EXPECT_FALSE(box->cardAt(3)->copyButton()->isVisible());

    // A body cut inside a character: "流错误：".
    server.answer("POST", kSubmitPath, devserver::Reply::stream({QByteArray("data: {\"event\":\"X\"}\n\n\xE4\xBD")}));
    // E4 BD are the first two bytes of a three-byte UTF-8 character. The body ends without the
    // third, so decoding cannot finish even though the event before it was whole.
    ask(box, QStringLiteral("三问"));
    ASSERT_TRUE(waitUntil([&] { return box->messages().size() == 6 && !box->flags().busy; }));
    EXPECT_TRUE(box->messages()[5]["content"]["content"].get<std::string>().starts_with("流错误："));
    EXPECT_FALSE(box->flags().thinking);

    // The server goes down while "知识检索" runs: the step ends failed, not turning for ever.
    const Json running{{"resultMessage",
        Json{{"nodes",
                 Json::array({{{"title", "问题拆解"}, {"state", "FINISH"}},
                     {{"title", "知识检索"}, {"state", "RUNNING"}}, {{"title", "问题答案"}, {"state", "WAITING"}}})}}
            .dump()}};
    // The steps travel as JSON text inside the event's JSON, hence the dump() when they are built.
    // The stream then stays open so that the server can go down in the middle of it.
    server.answer("POST", kSubmitPath,
        devserver::Reply::stream({devserver::streamEvent({{"event", "PROGRESS"}, {"data", running}})}).withKeepOpen());
    ask(box, QStringLiteral("四问"));
    // The steps must have reached the record before the server stops, otherwise there would be no
    // running step to fail.
    ASSERT_TRUE(
        waitUntil([&] { return box->messages().size() == 8 && box->messages()[7]["content"]["nodes"].size() == 3; }));
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !box->flags().busy; }, 10000));
    const Json& steps = box->messages()[7]["content"]["nodes"];
    // Only the running step changes: what had finished stays finished, and what had not begun
    // keeps waiting.
    EXPECT_EQ(steps[0]["state"], "FINISH");
    EXPECT_EQ(steps[1]["state"], "FAILED");
    EXPECT_EQ(steps[2]["state"], "WAITING");
    EXPECT_TRUE(box->messages()[7]["content"]["content"].get<std::string>().starts_with("流错误："));
}

// Failed questions stay with their text, "发送失败" and "重新发送"; one press asks the same text
// again: the exchange moves to the end, so the question shows once.
TEST_F(KagChatTest, FailedQuestionsStayAndAreAskedAgainInOnePress)
{
    KAGChatModelBox* box = openChat();
    server.answer("POST", kSubmitPath, devserver::Reply::status(502));
    const QStringList questions{QStringLiteral("一问"), QStringLiteral("二问"), QStringLiteral("三问")};
    for (const QString& question : questions) {
        // A failed exchange keeps both its records, so each question adds two whatever its
        // outcome.
        const int before = int(box->messages().size());
        ask(box, question);
        ASSERT_TRUE(waitUntil([&] { return box->messages().size() == before + 2 && !box->flags().busy; }));
    }
    // The button is found by its object name within one card, as each question card may have its
    // own.
    const auto resendOf
        = [&](int index) { return box->cardAt(index)->findChild<QPushButton*>(QStringLiteral("resendQuestion")); };
    // isVisibleTo() looks only at the button and its parents up to the card, so it works whether
    // or not the card itself is on screen. The card and the button are tested for null first.
    const auto resendShown = [&](int index) {
        return box->cardAt(index) && resendOf(index) && resendOf(index)->isVisibleTo(box->cardAt(index));
    };
    // Questions are at the even indices, so question n is on card 2 * n: 0, 2 and 4.
    for (int n = 0; n < questions.size(); ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(waitUntil([&] { return resendShown(2 * n); }));
        EXPECT_EQ(box->cardAt(2 * n)->questionText(), questions[n]);
    }

    // Forgets the three failed requests, so the count of 1 below is the resend alone.
    server.clearRequests();
    // From here on the route succeeds. The answer's text is in the node titled "问题答案", again as
    // JSON text inside the event.
    scriptAnswer({Json{{"event", "FINISH"},
        {"data",
            {{"resultMessage", Json{{"nodes", Json::array({{{"title", "问题答案"}, {"answer", "二答"}}})}}.dump()}}}}});
    // Index 2 is the second question, so one in the middle has to move and not merely the last.
    resendOf(2)->click();
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSubmitPath).size() == 1; }));
    EXPECT_EQ(server.requestsTo(kSubmitPath)[0].json()["instruction"], "二问");
    // The exchange moves to the end: the question shows once, answered and without its mark.
    ASSERT_TRUE(waitUntil([&] { return box->messages().size() == 6 && !box->flags().busy; }));
    // The records and the cards change at different moments, so the card gets a wait of its own.
    // The order is now the first, the third and then the second question, which puts the second at
    // index 4.
    ASSERT_TRUE(waitUntil([&] { return box->cardAt(4) && box->cardAt(4)->questionText() == QStringLiteral("二问"); }));
    // Index 2 now belongs to the third question, which is still failed and keeps its button.
    ASSERT_TRUE(waitUntil([&] { return !resendShown(4) && resendShown(2); }));
    const QStringList shown{box->cardAt(0)->questionText(), box->cardAt(2)->questionText()};
    EXPECT_EQ(shown, (QStringList{QStringLiteral("一问"), QStringLiteral("三问")}));
    EXPECT_TRUE(resendShown(0));
    // Counts the cards that are shown, so a card left over from before the move would make more
    // than 6.
    const auto cards = box->findChildren<KagChatCard*>();
    EXPECT_EQ(std::ranges::count_if(cards, [&](KagChatCard* card) { return card->isVisibleTo(box); }), 6);
}

// A failed question is kept for the base: the dialog opened again shows it once, marked, and its
// resend asks it; once answered, it is kept no more.
TEST_F(KagChatTest, AFailedQuestionIsThereOnceWhenTheDialogOpensAgain)
{
    server.answer("POST", kSubmitPath, devserver::Reply::status(502));
    KAGChatModelBox* box = openChat();
    ask(box, QStringLiteral("留下的问"));
    ASSERT_TRUE(waitUntil([&] { return box->messages().size() == 2 && !box->flags().busy; }));
    // Closes the dialog, checks that it is gone from the window and opens a new one. Without that
    // check, the wait in openChat() could find the old dialog.
    const auto reopen = [&] {
        closeTop();
        EXPECT_TRUE(window.findChildren<KAGChatModelBox*>().isEmpty());
        return openChat();
    };
    // `box` now points to the new dialog. The lambda below captures the variable by reference, so
    // it follows this change and the later one.
    box = reopen();
    const auto resend = [&] {
        KagChatCard* card = box->cardAt(0);
        auto* button = card ? card->findChild<QPushButton*>(QStringLiteral("resendQuestion")) : nullptr;
        return button && button->isVisibleTo(card) ? button : nullptr;
    };
    // Both records are back as soon as the dialog is open, before anything is asked of the server.
    ASSERT_EQ(box->messages().size(), 2);
    EXPECT_EQ(box->cardAt(0)->questionText(), QStringLiteral("留下的问"));
    ASSERT_TRUE(waitUntil([&] { return resend() != nullptr; }));

    server.clearRequests();
    scriptAnswer({Json{{"event", "FINISH"},
        {"data",
            {{"resultMessage", Json{{"nodes", Json::array({{{"title", "问题答案"}, {"answer", "答"}}})}}.dump()}}}}});
    resend()->click();
    // The request is counted as well, so that an idle flag cannot be taken for the end of a
    // question that never went out.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(kSubmitPath).size() == 1 && !box->flags().busy; }));
    EXPECT_EQ(server.requestsTo(kSubmitPath)[0].json()["instruction"], "留下的问");
    // The resend replaces the failed exchange; added next to it, there would be 4 records.
    EXPECT_EQ(box->messages().size(), 2);
    box = reopen();
    // Only failed questions are kept for the next opening, so an answered one leaves the list
    // empty.
    EXPECT_TRUE(box->messages().isEmpty());
}

// However an answer ends (whole, with a body that stops before its steps did, with an error, cut
// inside a character), nothing in the dialog moves on afterwards: a step left running has failed.
TEST_F(KagChatTest, NothingMovesOnOnceAnAnswerEnds)
{
    const Json running{
        {"resultMessage", Json{{"nodes", Json::array({{{"title", "问题拆解"}, {"state", "RUNNING"}}})}}.dump()}};
    // `lastStep` is the state the last step must hold once the answer has ended: finished only
    // when the whole answer came.
    const struct {
        const char* name;
        std::optional<QList<QByteArray>> body; // none: the demo's own answer
        const char* lastStep;
    } endings[] = {
        {"demo answer", std::nullopt, "FINISH"},
        {"body ends with a step running",
            QList<QByteArray>{devserver::streamEvent({{"event", "PROGRESS"}, {"data", running}})}, "FAILED"},
        {"error event",
            QList<QByteArray>{devserver::streamEvent({{"event", "PROGRESS"}, {"data", running}}),
                devserver::streamEvent({{"event", "ERROR"}, {"data", "坏了"}})},
            "FAILED"},
        {"cut inside a character",
            QList<QByteArray>{devserver::streamEvent({{"event", "PROGRESS"}, {"data", running}}), "data: \xE4\xBD"},
            "FAILED"},
    };
    // One dialog serves all the endings, so whatever an earlier one left moving would be caught in
    // a later round too.
    KAGChatModelBox* box = openChat();
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        // With no body the route keeps the demo's own answer. That row has to come first, as a
        // scripted answer stays in place for the rounds after it.
        if (ending.body)
            server.answer("POST", kSubmitPath, devserver::Reply::stream(*ending.body));
        // The question takes the next free index and the answer the one after it: 1 in the first
        // round, 3 in the second.
        const int answer = int(box->messages().size()) + 1;
        ask(box, QStringLiteral("问"));
        ASSERT_TRUE(waitUntil(
            [&] { return int(box->messages().size()) == answer + 1 && !box->flags().busy && !box->flags().thinking; },
            10000));
        const Json& steps = box->messages()[answer]["content"]["nodes"];
        // Stops here when there are no steps, since back() needs at least one.
        ASSERT_TRUE(steps.is_array() && !steps.empty());
        EXPECT_EQ(steps.back()["state"], ending.lastStep);
        // Moving parts may take a moment to come to rest, so this waits; on failure the names of
        // those still moving are printed.
        EXPECT_TRUE(waitUntil([&] { return testing_support::movingParts(*box).isEmpty(); }))
            << testing_support::movingParts(*box).join(", ").toStdString();
    }
}

// A body that closes cleanly before its answer ("FINISH") and its end: the answer fails as a
// broken body does, and the question shows its failure and a resend.
TEST_F(KagChatTest, ABodyClosedBeforeItsAnswerFailsWithAResend)
{
    const Json running{
        {"resultMessage", Json{{"nodes", Json::array({{{"title", "问题拆解"}, {"state", "RUNNING"}}})}}.dump()}};
    // One progress event and then a normal end of the body. The connection reports no error, so
    // the dialog has to notice for itself that the answer is incomplete.
    server.answer("POST", kSubmitPath,
        devserver::Reply::stream({devserver::streamEvent({{"event", "PROGRESS"}, {"data", running}})}));
    KAGChatModelBox* box = openChat();
    ask(box, QStringLiteral("问"));
    // Waits on the card and not the record, as the card takes the text a little later. The number
    // of records is tested first, so that card 1 is asked for only when there is an answer.
    ASSERT_TRUE(waitUntil([&] {
        const KagChatCard* answer = box->messages().size() == 2 ? box->cardAt(1) : nullptr;
        return answer && answer->answerBody()->answer() == QStringLiteral("流错误：连接在回答结束前关闭");
    }));
    const auto* resend = box->cardAt(0)->findChild<QPushButton*>(QStringLiteral("resendQuestion"));
    ASSERT_NE(resend, nullptr);
    EXPECT_TRUE(waitUntil([&] { return resend->isVisibleTo(box->cardAt(0)); }));
    EXPECT_FALSE(box->flags().busy);
}

TEST_F(KagChatTest, AnEarlierStreamChangesOnlyItsOwnRecord)
{
    // FILE_FINISH frees the input while the body goes on.
    const Json steps{{"resultMessage", Json{{"nodes", Json::array({{{"title", "旧"}, {"state", "RUNNING"}}})}}.dump()}};
    // The events come 300 ms apart, which leaves time to ask the second question after FILE_FINISH
    // and before the steps and the error of the first one arrive.
    scriptAnswer({Json{{"event", "FILE_FINISH"}, {"data", {{"content", "文件"}}}},
                     Json{{"event", "P"}, {"data", steps}}, Json{{"event", "ERROR"}, {"data", "旧的结束"}}},
        std::chrono::milliseconds(300));
    KAGChatModelBox* box = openChat();
    ask(box, QStringLiteral("第一问"));
    // Busy has cleared while thinking has not: the input is free although the first stream still
    // runs.
    ASSERT_TRUE(waitUntil([&] { return !box->flags().busy && box->flags().thinking; }));
    // The second answer sends no event and stays open, so a change in its record could only come
    // from the first stream.
    server.answer("POST", kSubmitPath, devserver::Reply::stream({}, {}).withKeepOpen());
    ask(box, QStringLiteral("第二问"));
    ASSERT_EQ(box->messages().size(), 4);
    // The first stream's error lands in record 1, its own, although a newer exchange has begun
    // since.
    ASSERT_TRUE(waitUntil([&] { return box->messages()[1]["content"]["content"] == "错误：旧的结束"; }, 5000));
    EXPECT_EQ(box->messages()[1]["content"]["nodes"].size(), 1U);
    // The newest answer still shows its placeholder and has no steps, so nothing of the old stream
    // reached it.
    EXPECT_EQ(box->messages()[3]["content"]["content"], "思考中");
    EXPECT_TRUE(box->messages()[3]["content"]["nodes"].empty());
    EXPECT_TRUE(box->flags().busy); // the newest exchange still runs
    EXPECT_TRUE(box->flags().thinking);
}

TEST_F(KagChatTest, TextsGoToALayerOrTheLibraryAndTheToolbarFollowsTheSelection)
{
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    // Ten characters, two more than the file name below keeps.
    const QString answerText = QStringLiteral("一二三四五六七八九十");
    scriptAnswer({Json{{"event", "FINISH"},
        {"data",
            {{"resultMessage",
                Json{{"nodes", Json::array({{{"title", "问题答案"}, {"answer", answerText.toStdString()}}})}}
                    .dump()}}}}});
    KAGChatModelBox* box = openChat();
    ask(box, QStringLiteral("问"));
    ASSERT_TRUE(waitUntil([&] { return !box->flags().busy; }));
    KagChatCard* card = box->cardAt(1);
    card->addButton()->click();
    LayerDialog* layers = waitFor<LayerDialog>();
    ASSERT_NE(layers, nullptr);
    // Emits the dialog's signal directly with the level it starts with, which becomes "level" 1 in
    // the request.
    emit layers->confirmed(layers->level());
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/pkg/create"), 1));
    // The name is the first 8 characters of the answer with ".txt" added, while the content is the
    // full text of 10.
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/project/pkg/create")).first(),
        (Json{{"project_id", "3106"}, {"name", "一二三四五六七八.txt"}, {"content", answerText.toStdString()},
            {"type", 4}, {"level", 1}, {"active", 1}}));

    // A selection, then a release: the toolbar 150 px left of and 10 px below the pointer, kept
    // inside the dialog near its edge.
    AnswerBody* body = card->answerBody();
    // Selects from 0 to 3, the first three characters. The dialog must know of them before any
    // mouse release.
    QTextCursor cursor = body->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    body->setTextCursor(cursor);
    EXPECT_EQ(box->selectedText(), QStringLiteral("一二三"));
    ulong stamp = 0;
    // The event goes to the viewport, where a text edit gets its mouse events, with a later
    // timestamp each time. The point is returned in the dialog's coordinates, in which the
    // toolbar's position is given.
    const auto release = [&](QPointF in) {
        QMouseEvent up(QEvent::MouseButtonRelease, in, body->viewport()->mapToGlobal(in), Qt::LeftButton, Qt::NoButton,
            Qt::NoModifier);
        up.setTimestamp(++stamp);
        QApplication::sendEvent(body->viewport(), &up);
        return body->viewport()->mapTo(box, in.toPoint());
    };
    // Close to the left edge: when the point is less than 150 px into the dialog, the toolbar
    // stops at 0 and does not leave it.
    QPoint at = release(QPointF(40, 10));
    ASSERT_TRUE(box->toolBar()->isVisible());
    EXPECT_EQ(box->toolBar()->pos(), QPoint(std::max(0, at.x() - 150), at.y() + 10));
    // Far enough to the right for the full offset of 150 px, so no limit is expected here.
    at = release(QPointF(400, 10));
    EXPECT_EQ(box->toolBar()->pos(), QPoint(at.x() - 150, at.y() + 10));
    EXPECT_TRUE(box->rect().contains(box->toolBar()->geometry()));
    // The button is found by its label. Its click sends the selection, after which the toolbar
    // must hide.
    for (auto* button : box->toolBar()->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("添加资料库"))
            button->click();
    EXPECT_FALSE(box->toolBar()->isVisible());
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/kg/create"), 1));
    const Json library = bodies(QStringLiteral("/im-p/api/v1/project/kg/create")).first();
    // For the library, the base's id goes into "type".
    EXPECT_EQ(library["type"], "101");
    // The content is a JSON text of its own and needs a second parse. It holds the three selected
    // characters, not the whole answer.
    EXPECT_EQ(Json::parse(library["content"].get<std::string>())["textElem"]["content"], "一二三");
}
