// The expert answer preview: Markdown rendering, following reply events of its conversation, and
// the end of auto-scrolling once the user scrolls.
#include "components/text_preview/markdown_document_builder.h"
#include "components/text_preview/text_preview_view.h"
#include "framework/overlay.h"
#include "utils/event_bus.h"

#include "await.h"
#include "manual_timers.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using testing_support::waitUntil;

// Checks the builder that turns Markdown into a QTextDocument, and the preview view that shows an
// expert's answer. The builder tests pass in a Markdown string and a style, then read back the
// document's blocks, formats and tables, or paint a view and measure its pixels. The view tests
// build a view from a JSON message, send reply events over the application event bus and compare
// the text, labels and scroll position. fire() delivers each event before it returns, so the
// expectations can follow directly.
TEST(MarkdownDocumentBuilder, RendersBlocksSpansAndTables)
{
    QTextDocument document;
    MarkdownDocumentBuilder::build(&document,
        "# Title\n\nSome **bold** and `code` with [a link](https://a.cn).\n\n"
        "* one\n* two\n\n- [x] done\n\n| h1 | h2 |\n|---|---|\n| c1 | c2 |\n\n```py\nprint(1)\nx = 2\n```\n",
        MarkdownStyle());
    auto block = document.firstBlock();
    EXPECT_EQ(block.text(), "Title");
    EXPECT_EQ(block.blockFormat().headingLevel(), 1);
    EXPECT_EQ(block.blockFormat().lineHeight(), 150);
    EXPECT_EQ(block.charFormat().fontFamilies().toStringList(), QStringList{"SimSun"});

    block = block.next();
    EXPECT_EQ(block.text(), "Some bold and code with a link.");
    bool sawBold = false, sawCode = false, sawLink = false;
    // Qt splits a block into fragments where the character format changes, so matching a
    // fragment's whole text also proves that the format covers exactly that span.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const auto fragment = it.fragment();
        sawBold |= fragment.text() == "bold" && fragment.charFormat().fontWeight() == QFont::Bold;
        sawCode |= fragment.text() == "code" && fragment.charFormat().background().style() != Qt::NoBrush;
        sawLink |= fragment.text() == "a link" && fragment.charFormat().anchorHref() == "https://a.cn";
    }
    EXPECT_TRUE(sawBold && sawCode && sawLink);

    block = block.next();
    ASSERT_TRUE(block.textList());
    EXPECT_EQ(block.textList()->count(), 2);
    // From "one", two steps pass "two" and reach the task item "done".
    block = block.next().next();
    EXPECT_EQ(block.blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);

    QTextTable* table = nullptr;
    // The root frame's children need not be tables; the cast gives null for the others, and the
    // first table found is kept.
    for (auto* frame : document.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_TRUE(table);
    // The header counts as a row and the dashes line yields none, so three lines of Markdown give
    // two rows.
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->format().border(), 1);
    const auto header = table->cellAt(0, 1).firstCursorPosition().block();
    EXPECT_EQ(header.text(), "h2");
    EXPECT_EQ(header.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(table->cellAt(1, 0).firstCursorPosition().block().text(), "c1");

    // The code comes last, so this also shows that the newline before the closing fence leaves no
    // empty line behind.
    EXPECT_TRUE(document.toPlainText().endsWith("print(1)\nx = 2"));
}

Json expert(const char* id, const char* content)
{
    return {{"id", id}, {"name", "审计专家"}, {"think", ""}, {"content", content}};
}

// The experts end up at data.data.expert_msgs, with the matching key, event and role one level
// above. Without a taskId the report_task_id key is absent, not empty.
QString replyEvent(const char* matchKey, const char* matchValue, const char* event, const char* role,
    const Json& experts, const char* taskId = nullptr)
{
    Json data{{matchKey, matchValue}, {"event", event}, {"role", role}, {"data", {{"expert_msgs", experts}}}};
    if (taskId)
        data["report_task_id"] = taskId;
    return QString::fromStdString(Json{{"data", data}}.dump());
}

// Sends a message over the application event bus and delivers it.
void fire(const QString& name, const QString& data)
{
    eventBus().fire(BusModel{name, data});
    // Runs queued deliveries now but no timers, so delayed work such as the auto-scroll is still
    // pending when fire() returns.
    QCoreApplication::sendPostedEvents();
}

// Found by the Markdown fuzz target: md4c leaves one span more than it enters for an autolink
// beside a strikethrough, which emptied the builder's format stack and crashed the preview.
TEST(MarkdownDocumentBuilder, SurvivesASpanLeftThatWasNeverEntered)
{
    for (const char* markdown : {"http://.n)*~~x~~ x", "http://.n~~x~~ x", "# 标题 http://.n~~删除~~ 正文"}) {
        QTextDocument document;
        MarkdownDocumentBuilder::build(&document, QString::fromUtf8(markdown), MarkdownStyle());
        // The first two inputs contain x, the third only 正文. That word stands after the
        // strikethrough, so the text following the unbalanced span must survive too.
        EXPECT_TRUE(document.toPlainText().contains(u'x') || document.toPlainText().contains(QStringLiteral("正文")))
            << markdown;
    }
}

// A view in the dark theme's colours: white text on a dark ground.
void showDark(QTextBrowser& view)
{
    QPalette dark = view.palette();
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Base, QColor(0x2B, 0x2B, 0x29));
    view.setPalette(dark);
    view.resize(400, 300);
}

// A body in its view's colour (white on a dark ground) beside code on the code block's light
// ground: both read, each on its own ground.
TEST(MarkdownDocumentBuilder, ABodyInItsViewsColourKeepsCodeReadable)
{
    QTextBrowser view;
    showDark(view);
    MarkdownStyle style;
    // An invalid colour leaves the body to the view's palette, which showDark() made white.
    style.text = QColor();
    MarkdownDocumentBuilder::build(view.document(), QStringLiteral("正文\n\n```\nWWWW\n```\n"), style);
    const QImage picture = view.viewport()->grab().toImage();
    // The darkest and the lightest pixel of a block's first line.
    const auto extremes = [&](const QTextBlock& block) {
        // The line's rectangle is relative to its block, so it is moved by the block's place in
        // the document. Using the result as picture coordinates holds only while the view is
        // unscrolled and the pixel ratio is 1.
        const QPointF at = view.document()->documentLayout()->blockBoundingRect(block).topLeft();
        const QRect box = block.layout()->lineAt(0).naturalTextRect().translated(at).toRect() & picture.rect();
        // The start values are the opposite ends, so an empty box returns (255, 0) and fails both
        // expectations below.
        int darkest = 255;
        int lightest = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const int grey = qGray(picture.pixel(x, y));
                darkest = std::min(darkest, grey);
                lightest = std::max(lightest, grey);
            }
        return std::pair(darkest, lightest);
    };
    const QTextBlock body = view.document()->firstBlock();
    ASSERT_EQ(body.text(), QStringLiteral("正文"));
    // The ground 2B2B29 alone has grey 42, so only light glyphs can lift the maximum above 200.
    EXPECT_GT(extremes(body).second, 200) << "the body's glyphs are light on the dark ground";
    const QTextBlock code = body.next();
    ASSERT_EQ(code.text(), QStringLiteral("WWWW"));
    EXPECT_LT(extremes(code).first, 100) << "the code's glyphs are dark on its light ground";
}

// Relative luminance from 0 for black to 1 for white, where the three weights add up to 1. Alpha
// is ignored.
double luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        // Channel values up to 10 (10 / 255 = 0.0392) take the linear part, 11 and above the power
        // curve.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) + 0.0722 * channel(qBlue(pixel));
}

// Inline code on the code's light ground, in a body drawn white (the answers' dark theme colour or
// the view's own white): its glyphs read on that ground at 4.5:1 as drawn.
TEST(MarkdownDocumentBuilder, InlineCodeInAWhiteBodyReadsOnItsGround)
{
    // Both bodies are drawn white: the first by the style, the second by the view's palette.
    for (const QColor& body : {QColor(Qt::white), QColor()}) {
        QTextBrowser view;
        showDark(view);
        MarkdownStyle style;
        style.text = body;
        MarkdownDocumentBuilder::build(view.document(), QStringLiteral("增长 `同比WW` 明显"), style);
        const QImage picture = view.viewport()->grab().toImage();
        const QTextBlock block = view.document()->firstBlock();
        // The backticks are gone from the block's text, so the code is 同比WW at positions 3 to 6,
        // and from + 4 below is the cursor position just after it.
        const int from = int(block.text().indexOf(u'同'));
        ASSERT_GE(from, 0) << block.text().toStdString();
        const QTextLine line = block.layout()->lineAt(0);
        const QPointF at = view.document()->documentLayout()->blockBoundingRect(block).topLeft();
        const QRect box = QRectF(QPointF(line.cursorToX(from), line.y()),
                              QPointF(line.cursorToX(from + 4), line.y() + line.height()))
                              .translated(at)
                              .toRect()
            & picture.rect();
        // The ground is the box's most frequent colour, the text the pixel farthest from it.
        std::map<QRgb, int> counts;
        // Forcing the alpha to opaque makes pixels that differ only in alpha count as one colour.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[picture.pixel(x, y) | 0xFF000000u];
        // On an empty map max_element returns end(), which must not be dereferenced.
        ASSERT_FALSE(counts.empty());
        const QRgb ground = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
        double ratio = 1;
        for (const auto& [pixel, count] : counts) {
            const double l1 = luminance(pixel), l2 = luminance(ground);
            // The lighter luminance goes on top, so the ratio is at least 1 whichever of the two
            // is the text. White on black gives 1.05 / 0.05 = 21.
            ratio = std::max(ratio, (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05));
        }
        EXPECT_EQ(QColor(ground), style.codeBackground) << "the code stands on the code's ground";
        EXPECT_GE(ratio, 4.5) << "body colour " << (body.isValid() ? "white" : "the view's");
    }
}

TEST(TextPreviewView, ShowsDefaultsForMissingFields)
{
    // Neither name nor content is given, so the title and the answer both fall back to their
    // default texts.
    TextPreviewView view(Json{{"id", "e1"}, {"think", ""}}, 0, "p1");
    EXPECT_EQ(view.title(), "专家预览");
    EXPECT_EQ(view.answerView()->toPlainText(), "生成失败，请重新生成");
    // An empty thinking text shows no thinking block (the only word-wrapping label).
    for (auto* label : view.findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            // The view is never shown, so isVisible() would be false for every label; isHidden()
            // tells whether this one was hidden itself.
            EXPECT_TRUE(label->isHidden());
        }
    }
    TextPreviewView thinking(Json{{"name", "法务"}, {"think", "思考中"}, {"content", "答"}}, 0, "p1");
    EXPECT_EQ(thinking.title(), "法务");
    for (auto* label : thinking.findChildren<QLabel*>()) {
        if (label->wordWrap()) {
            EXPECT_EQ(label->text(), "思考中");
        }
    }
}

TEST(TextPreviewView, OutsideTextIsShownAsItStands)
{
    const QString markup = QStringLiteral("<img src=\"file:///etc/passwd\"><b>x</b>");
    TextPreviewView view(Json{{"name", markup.toStdString()}, {"think", markup.toStdString()},
                             {"content", "[mail](mailto:a@b.cn?attach=/etc/passwd)"}},
        0, "p1");
    int shown = 0;
    for (auto* label : view.findChildren<QLabel*>()) {
        if (label->text() == markup) {
            // text() returns the markup however it is drawn, so the format must be checked too:
            // under QLabel's default AutoText this string would be taken as rich text.
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            ++shown;
        }
    }
    EXPECT_EQ(shown, 2); // the name and the thinking text
    // An answer is no document: its mailto links are refused.
    emit view.answerView()->anchorClicked(QUrl(QStringLiteral("mailto:a@b.cn?attach=/etc/passwd")));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("不支持打开该链接"));
}

TEST(TextPreviewView, FollowsOnlyItsConversation)
{
    TextPreviewView view(expert("e1", "first"), 0, "p1", QStringLiteral("t1"));
    // Another expert comes first, so the view must find its entry by id; taking entry 0 would show
    // "other".
    const auto updated = Json::array({expert("e0", "other"), expert("e1", "**grown**")});

    // Four events that must change nothing: another project, the right report with another task,
    // an unknown event name, and a message whose role is the user.
    fire(QStringLiteral("onThreadChatOrExpert"), replyEvent("project_p_id", "p2", "message", "ai", updated));
    fire(QStringLiteral("onThreadReportChatOrExpert"), replyEvent("report_id", "p1", "message", "ai", updated, "t2"));
    fire(QStringLiteral("somethingElse"), replyEvent("project_p_id", "p1", "message", "ai", updated));
    fire(QStringLiteral("onThreadChatOrExpert"), replyEvent("project_p_id", "p1", "message", "user", updated));
    EXPECT_EQ(view.answerView()->toPlainText(), "first");

    // Report and task both match, and the new content is rendered as Markdown, so the asterisks
    // are gone from the plain text.
    fire(QStringLiteral("onThreadReportChatOrExpert"), replyEvent("report_id", "p1", "message", "ai", updated, "t1"));
    EXPECT_EQ(view.answerView()->toPlainText(), "grown");
    // A payload that does not parse must leave the last answer standing.
    fire(QStringLiteral("onThreadChatOrExpert"), QStringLiteral("not json"));
    EXPECT_EQ(view.answerView()->toPlainText(), "grown");
}

TEST(TextPreviewView, StopsAutoScrollingOnceTheUserScrolls)
{
    ManualTimers time;
    QString longText;
    // Each line is a paragraph of its own, so 200 of them far exceed the 300 pixel window and give
    // the bar a range.
    for (int i = 0; i < 200; ++i)
        longText += QStringLiteral("line %1\n\n").arg(i);
    TextPreviewView view(expert("e1", "start"), 0, "p1");
    view.resize(720, 300);
    view.show();
    auto* bar = view.body()->verticalScrollBar();

    const auto grown = Json::array({expert("e1", longText.toUtf8().constData())});
    fire(QStringLiteral("onThreadChatOrExpert"), replyEvent("project_p_id", "p1", "message", "ai", grown));
    // The event only schedules the scroll; nothing moves until the manual clock advances.
    EXPECT_EQ(bar->value(), 0);
    time.advance(std::chrono::milliseconds(100)); // the pause before the scroll
    // Before the layout has grown, value and maximum are both 0 and would compare equal, hence the
    // check for a range first.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0 && bar->value() == bar->maximum(); }, 3000));

    // A wheel turn by the user: later events no longer move the body.
    QWheelEvent wheel(QPointF(10, 10), view.body()->mapToGlobal(QPoint(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    // The event goes to the viewport, where a scroll area receives its wheel input.
    QCoreApplication::sendEvent(view.body()->viewport(), &wheel);
    EXPECT_TRUE(view.userScrolled());
    // Back at the top, any later automatic scroll would show as a value other than 0.
    bar->setValue(0);
    const auto longer = Json::array({expert("e1", (longText + "tail").toUtf8().constData())});
    fire(QStringLiteral("onThreadChatOrExpert"), replyEvent("project_p_id", "p1", "message", "ai", longer));
    // The same pause as before, so a scroll scheduled by this event would have had its turn.
    time.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(bar->value(), 0);
}

} // namespace
