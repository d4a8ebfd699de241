// The spreadsheet assistant against the demo server: conversations, the first send, the request
// body, the streamed answer and its file, renaming, deleting and a stream that outlives its list.
#include "pages_fixture.h"

#include "components/chat_engine/chat_engine.h"
#include "devserver/reply.h"
#include "devserver/stream_feed.h"
#include "framework/router.h"
#include "pages/project_excel/conversation_column.h"
#include "pages/project_excel/project_excel_controller.h"
#include "pages/project_excel/project_excel_page.h"
#include "pages/project_excel/sheet_bubble.h"
#include "pages/project_excel/sheet_chat_view.h"
#include "utils/download/download_save.h"

#include "requests_sent.h"

#include <fake_file_dialogs.h>
#include <in_sight.h>
#include <moving_parts.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

namespace {

class SheetChatTest : public PagesTest {
protected:
    ProjectExcelPage* openSheet(const char* project)
    {
        auto* page = open<ProjectExcelPage>(QStringLiteral("/project_excel"), {{"project_id", project}});
        sheet = Registry::instance().find<ProjectExcelController>();
        return page;
    }
    QString lastText() const
    {
        const MessageStore& list = sheet->engine().messages();
        return QString::fromStdString(list.at(list.size() - 1).at("content").value("content", ""));
    }
    ProjectExcelController* sheet = nullptr;
    QTemporaryDir target;
};

TEST_F(SheetChatTest, TheFirstSendCreatesAConversationAndStreamsTheAnswerWithItsFile)
{
    auto* page = openSheet("3104");
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_TRUE(page->column()->items().isEmpty()) << "only 新建会话";
    EXPECT_EQ(lastText(), "你好，请输入项目建设内容！");

    page->chat()->input()->setPlainText(QStringLiteral("--"));
    QTest::mouseClick(page->chat()->sendButton(), Qt::LeftButton);
    const QString chat = QStringLiteral("/im-p/api/v1/project/excel/chat");
    ASSERT_TRUE(received(chat, 1));
    ASSERT_EQ(server.requestsTo("/im-p/api/v1/project/excel/create").size(), 1);
    const QString created = QString::fromStdString(
        server.requestsTo("/im-p/api/v1/project/excel/create").first().json().value("name", ""));
    EXPECT_EQ(created, "新会话");
    const Json body = server.requestsTo(chat).first().json();
    EXPECT_EQ(body.dump(),
        Json({{"content", "--"}, {"project_id", "3104"}, {"excel_id", sheet->excelId().toStdString()},
                 {"model", "anthropic/claude-sonnet-4"}, {"pid", ""}, {"path", "0"}})
            .dump());
    EXPECT_FALSE(sheet->excelId().isEmpty());
    EXPECT_EQ(page->column()->items().size(), 1);
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return sheet->engine().messages().at(1).at("content").at("content") == "模板分析"; }));
    EXPECT_TRUE(waitUntil([&] { return page->chat()->input()->toPlainText().isEmpty(); }))
        << page->chat()->input()->toPlainText().toStdString();

    // A second send while the answer streams is refused and keeps its text.
    page->chat()->input()->setPlainText(QStringLiteral("再来一张"));
    QTest::mouseClick(page->chat()->sendButton(), Qt::LeftButton);
    EXPECT_EQ(Overlay::instance().text(), "思考中，请等待...");
    EXPECT_EQ(page->chat()->input()->toPlainText(), "再来一张");

    // While it streams the spinner shows; at the end the download button.
    ASSERT_TRUE(waitUntil([&] { return page->chat()->findChild<QWidget*>("fileSpinner") != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !sheet->engine().isAnswering(); }, 10000));
    EXPECT_TRUE(lastText().startsWith("模板分析："));
    QToolButton* download = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (download = page->chat()->findChild<QToolButton*>("downloadContent")); }));
    EXPECT_EQ(download->toolTip(), "下载内容");
    // The streaming card's spinner goes with the next turn of the event loop.
    EXPECT_TRUE(waitUntil([&] { return !page->chat()->findChild<QWidget*>("fileSpinner"); }));
}

TEST_F(SheetChatTest, AnAnswersSpreadsheetIsSavedWhereTheUserChooses)
{
    auto* page = openSheet("3106");
    ASSERT_TRUE(waitUntil([&] { return sheet->engine().messages().size() == 2; }));
    auto& dialogs = testing_support::FakeFileDialogs::install();
    dialogs.answers.push_back({target.filePath(QStringLiteral("能耗"))});
    // The question has no file.
    await(sheet->downloadMessage(0));
    EXPECT_EQ(Overlay::instance().text(), "没有可下载的内容");
    QTest::mouseClick(page->chat()->findChild<QToolButton*>("downloadContent"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Overlay::instance().text() == "保存Xlsx文件成功"; }));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "保存Xlsx文件");
    EXPECT_TRUE(dialogs.asked[0].proposed.endsWith(".xlsx")) << dialogs.asked[0].proposed.toStdString();
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/excel/export").first().query.queryItemValue("id"), "h2");
    QFile saved(target.filePath(QStringLiteral("能耗.xlsx")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().startsWith("PK"));

    // A cancelled dialog writes nothing.
    Overlay::instance().dismiss(); // the dialog answers nothing more: cancelled
    await(sheet->downloadMessage(1));
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(SheetChatTest, RenamingTrimsAndMakesTheFirstConversationCurrent)
{
    auto* page = openSheet("3106");
    await(sheet->createNewConversation());
    ASSERT_EQ(sheet->conversations.size(), 2);
    const Json old = sheet->conversations[1];
    ASSERT_EQ(sheet->excelId(), QString::fromStdString(sheet->conversations[0].at("id").get<std::string>()));

    ConversationColumn::showEditDialog(sheet, old);
    QLineEdit* field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = window.findChild<QLineEdit*>("conversationNameField")) != nullptr; }));
    field->setText(QStringLiteral("   "));
    QTest::mouseClick(confirmButton(true), Qt::LeftButton);
    EXPECT_TRUE(Router::instance().isDialogOpen()) << "a blank name keeps the dialog";
    EXPECT_TRUE(server.requestsTo("/im-p/api/v1/project/excel/update").isEmpty());

    field->setText(QStringLiteral("  三月用电  "));
    QTest::mouseClick(confirmButton(true), Qt::LeftButton);
    ASSERT_TRUE(received("/im-p/api/v1/project/excel/update", 1));
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/excel/update").first().json().value("name", ""), "三月用电");
    ASSERT_TRUE(waitUntil(
        [&] { return sheet->conversations.size() == 2 && sheet->conversations[1].value("name", "") == "三月用电"; }));
    EXPECT_EQ(sheet->excelId(), QString::fromStdString(sheet->conversations[0].at("id").get<std::string>()));
    EXPECT_TRUE(page->column()->items()[0]->property("current").toBool());
}

TEST_F(SheetChatTest, AStreamNeverLandsInAnotherConversation)
{
    // An answer that keeps streaming until the client goes.
    server.route("POST", "/im-p/api/v1/project/excel/chat", [](const devserver::RecordedRequest&) {
        return devserver::Reply::stream({devserver::streamEvent({{"event", "message"}, {"role", "assistant"},
                                            {"id", "a1"}, {"data", {{"content", "第一段"}}}})})
            .withKeepOpen();
    });
    openSheet("3106");
    await(sheet->createNewConversation());
    const QString fresh = sheet->excelId();
    sheet->engine().input = QStringLiteral("做表");
    await(sheet->sendMsg());
    ASSERT_TRUE(waitUntil([&] { return lastText() == "第一段"; }));

    const QString other = QString::fromStdString(sheet->conversations[1].at("id").get<std::string>());
    ASSERT_NE(other, fresh);
    await(sheet->switchConversation(other));
    EXPECT_FALSE(sheet->engine().isAnswering());
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo("/im-p/api/v1/project/excel/chat").isEmpty(); }));
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_EQ(lastText(), "已按楼栋汇总：A 栋 12.4 万度，B 栋 9.8 万度。");

    // Deleting every conversation empties the list; the next send makes a new one.
    const QList<Json> all = sheet->conversations();
    for (const Json& conversation : all)
        await(sheet->deleteConversation(QString::fromStdString(conversation.at("id").get<std::string>())));
    EXPECT_TRUE(sheet->excelId().isEmpty());
    EXPECT_EQ(sheet->engine().messages().size(), 0);
}

TEST_F(SheetChatTest, APieceOfAnAnswerAddsOnlyItsTextToItsOwnBubble)
{
    auto feed = std::make_shared<devserver::StreamFeed>();
    const auto event = [](const Json& data, const char* name = "message") {
        return devserver::streamEvent({{"event", name}, {"role", "assistant"}, {"id", "a1"}, {"data", data}});
    };
    server.route("POST", "/im-p/api/v1/project/excel/chat", [feed, event](const devserver::RecordedRequest&) {
        return devserver::Reply::stream({event({{"content", "第一段"}})}).withFeed(feed);
    });
    auto* page = openSheet("3106");
    ASSERT_TRUE(waitUntil([&] { return sheet->engine().messages().size() == 2; }));
    sheet->engine().input = QStringLiteral("做表");
    await(sheet->sendMsg());
    // The streaming bubble's text as it shows the first piece.
    QPointer<QTextDocument> document;
    ASSERT_TRUE(waitUntil([&] {
        const auto bubbles = page->chat()->bubbles();
        auto* text = bubbles.isEmpty() ? nullptr : bubbles.last()->findChild<QWidget*>("bubbleText");
        document = text ? text->findChild<QTextDocument*>() : nullptr;
        return document && document->toPlainText() == "第一段";
    })) << lastText().toStdString();
    const auto before = page->chat()->bubbles();
    QSignalSpy edits(document, &QTextDocument::contentsChange);

    // The piece goes into the streaming bubble's text as it is; every bubble keeps its widgets.
    feed->write(event({{"content", "第二段"}}));
    ASSERT_TRUE(waitUntil([&] { return !document || document->toPlainText() == "第一段第二段"; }))
        << lastText().toStdString();
    EXPECT_EQ(page->chat()->bubbles(), before) << "a bubble was built again";
    ASSERT_TRUE(document) << "the streaming bubble's text was built again";
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0], (QVariantList{3, 0, 3})) << "the bubble's whole text was set again";

    // The end names the file: the spinner makes way for the download button, the text stays.
    feed->write(event({{"content", "第一段第二段"}, {"filepath", "/excel/a1.xlsx"}}, "end"));
    feed->end();
    ASSERT_TRUE(waitUntil([&] { return !sheet->engine().isAnswering(); }));
    EXPECT_TRUE(waitUntil([&] { return before.last()->findChild<QToolButton*>("downloadContent"); }));
    EXPECT_EQ(page->chat()->bubbles(), before);
    ASSERT_TRUE(document);
    EXPECT_EQ(edits.size(), 1);
    EXPECT_EQ(document->toPlainText(), "第一段第二段");
}

// An answer that stops without its file (its body broken, an "error" event, a body that ends
// with no "end") is no longer being made: no spinner stays, and nothing in the page moves on.
TEST_F(SheetChatTest, AnAnswerThatStopsWithoutItsFileLeavesNothingMoving)
{
    auto feed = std::make_shared<std::shared_ptr<devserver::StreamFeed>>();
    server.route("POST", "/im-p/api/v1/project/excel/chat", [feed](const devserver::RecordedRequest&) {
        *feed = std::make_shared<devserver::StreamFeed>();
        const QByteArray piece = devserver::streamEvent(
            {{"event", "message"}, {"role", "assistant"}, {"id", "a1"}, {"data", {{"content", "一半"}}}});
        return devserver::Reply::stream({piece}).withFeed(*feed);
    });
    auto* page = openSheet("3106");
    ASSERT_TRUE(waitUntil([&] { return sheet->engine().messages().size() == 2; }));
    const struct {
        const char* name;
        QByteArray last;
    } endings[] = {
        {"broken body", "data: \xff\n\n"},
        {"error event", devserver::streamEvent({{"event", "error"}, {"data", "坏了"}})},
        {"no end event", ""},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        sheet->engine().input = QStringLiteral("做表");
        await(sheet->sendMsg());
        ASSERT_TRUE(waitUntil([&] { return lastText().endsWith("一半"); }));
        ASSERT_TRUE(waitUntil([&] { return page->chat()->findChild<QWidget*>("fileSpinner"); }))
            << "no spinner while it is made";
        if (!ending.last.isEmpty())
            (*feed)->write(ending.last);
        (*feed)->end();
        ASSERT_TRUE(waitUntil([&] { return !sheet->engine().isAnswering(); }));
        EXPECT_TRUE(waitUntil([&] { return testing_support::movingParts(*page).isEmpty(); }))
            << testing_support::movingParts(*page).join(", ").toStdString();
    }
}

// A question whose send failed is kept: the page opened again shows it once, after the history,
// with its text, one mark and one resend, and the resend asks it again.
TEST_F(SheetChatTest, AFailedQuestionIsStillThereOnceWhenThePageOpensAgain)
{
    const QString chat = QStringLiteral("/im-p/api/v1/project/excel/chat");
    server.answer("POST", chat, devserver::Reply::status(502));
    auto* page = openSheet("3106");
    ASSERT_TRUE(waitUntil([&] { return sheet->engine().messages().size() == 2; }));
    sheet->engine().input = QStringLiteral("失败的表");
    await(sheet->sendMsg());
    ASSERT_TRUE(waitUntil([&] { return !sheet->engine().isAnswering(); }));
    Router::instance().offAllNamed(QStringLiteral("/base"));

    page = openSheet("3106");
    const auto marks = [&] { return page->chat()->findChildren<QPushButton*>(QStringLiteral("resendQuestion")); };
    ASSERT_TRUE(waitUntil([&] { return marks().size() == 1 && marks().first()->isVisibleTo(page); }));
    QStringList questions;
    for (int i = 0; i < sheet->engine().messages().size(); ++i)
        if (sheet->engine().messages().at(i).value("role", "") == "user")
            questions << QString::fromStdString(sheet->engine().messages().at(i).at("content").value("content", ""));
    EXPECT_EQ(questions.count(QStringLiteral("失败的表")), 1) << questions.join(", ").toStdString();

    marks().first()->click();
    ASSERT_TRUE(received(chat, 2));
    EXPECT_EQ(server.requestsTo(chat).last().json()["content"], "失败的表");
}

// The cut mark under a wide answer shows its whole line: the height it gets is the one its text
// needs at the width it gets.
TEST_F(SheetChatTest, TheCutMarkShowsItsWholeText)
{
    const std::string half = QStringLiteral("回答的前一半。").repeated(20).toStdString();
    server.answer("POST", "/im-p/api/v1/project/excel/chat",
        devserver::Reply::stream({devserver::streamEvent(
            {{"event", "message"}, {"role", "assistant"}, {"id", "a1"}, {"data", {{"content", half}}}})}));
    auto* page = openSheet("3106");
    ASSERT_TRUE(waitUntil([&] { return sheet->engine().messages().size() == 2; }));
    sheet->engine().input = QStringLiteral("做表");
    await(sheet->sendMsg());
    QLabel* cut = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        cut = page->chat()->findChild<QLabel*>(QStringLiteral("answerCut"));
        return cut && cut->isVisible();
    }));
    testing_support::settleLayouts();
    EXPECT_GE(cut->height(), cut->heightForWidth(cut->width())) << cut->width() << "x" << cut->height();
}

} // namespace

// The bubbles follow the window: at most 75 % of its width and no wider than the list, so a narrow
// window wraps them instead of cutting them off behind a sideways scroll; a wide one widens them
// back.
TEST_F(SheetChatTest, BubblesFitTheListAsTheWindowNarrowsAndWidens)
{
    auto* page = openSheet("3106");
    ASSERT_TRUE(waitUntil([&] { return sheet->engine().messages().size() == 2; }));
    auto* scroll = page->chat()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    const auto frameWidths = [&] {
        std::vector<int> widths;
        for (SheetBubble* bubble : page->chat()->bubbles())
            widths.push_back(bubble->findChild<QWidget*>("bubbleFrame")->width());
        return widths;
    };
    testing_support::settleLayouts();
    const std::vector<int> wide = frameWidths();

    window.resize(600, 800);
    testing_support::settleLayouts();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    for (SheetBubble* bubble : page->chat()->bubbles()) {
        const QWidget* frame = bubble->findChild<QWidget*>("bubbleFrame");
        const QRect inList(frame->mapTo(scroll->viewport(), QPoint(0, 0)), frame->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(inList))
            << inList.x() << "+" << inList.width() << " in " << scroll->viewport()->width();
    }

    window.resize(1200, 800);
    testing_support::settleLayouts();
    EXPECT_EQ(frameWidths(), wide);
}

// Too narrow for the conversation column and a usable chat side by side, the page shows one at a
// time: the chat, with its field whole and 160 pixels wide; "☰" opens the column, and choosing a
// conversation there opens its chat. Wide again, both show.
TEST_F(SheetChatTest, ANarrowPageShowsTheColumnOrTheChat)
{
    auto* page = openSheet("3106");
    await(sheet->createNewConversation());
    ASSERT_EQ(sheet->conversations.size(), 2);
    window.resize(420, 700);
    ASSERT_TRUE(waitUntil([&] { return page->width() <= 420; }));
    testing_support::settleLayouts();
    auto* field = page->chat()->findChild<QPlainTextEdit*>(QStringLiteral("sheetInput"));
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(page->column()->isVisible());
    EXPECT_GE(field->width(), 160);
    EXPECT_TRUE(testing_support::wholeInSight(field, page)) << testing_support::describeIn(field, page).toStdString();

    QTest::mouseClick(page->columnToggle(), Qt::LeftButton);
    EXPECT_TRUE(page->column()->isVisible());
    EXPECT_FALSE(page->chat()->isVisible());
    QTest::mouseClick(page->column()->items()[1], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->chat()->isVisible(); }));
    EXPECT_FALSE(page->column()->isVisible());
    EXPECT_EQ(sheet->excelId(), QString::fromStdString(sheet->conversations[1].at("id").get<std::string>()));

    window.resize(1024, 700);
    ASSERT_TRUE(waitUntil([&] { return page->column()->isVisible() && page->chat()->isVisible(); }));
    EXPECT_FALSE(page->columnToggle()->isVisible());
}
