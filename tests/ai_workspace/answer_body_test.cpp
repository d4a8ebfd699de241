/*
 * Tests how AnswerBody turns an answer into a document: fenced code becomes a tappable card or a
 * plain box, selections are reported and copied, and very long text is split or laid out late.
 * setAnswer does the rendering and tells the CodeCardHost of each card built, and a later
 * anchorClicked leads back to that card by its number. Helpers here record the host's calls and
 * the links handed to the desktop.
 */
#include "components/chat/answer_body.h"
#include "components/chat/code_card.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <await.h>
#include <gtest/gtest.h>
#include <manual_timers.h>

namespace {

// Keeps the calls in order, so a test can count the reports and compare their contents.
struct RecordingCodeCardHost : CodeCardHost {
    std::vector<std::pair<Json, int>> built;
    std::vector<Json> tapped;
    void codeCardBuilt(const Json& code, int index) override { built.emplace_back(code, index); }
    void codeCardTapped(const Json& code) override { tapped.push_back(code); }
};

// Catches what the body hands to the desktop to open, for the card scheme and the web.
class LinkCatcher : public QObject {
    Q_OBJECT
public:
    LinkCatcher()
    {
        for (const QString& scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~LinkCatcher() override
    {
        for (const QString& scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }

private:
    inline static const QStringList kSchemes{
        QUrl(code_card::anchor(0)).scheme(), QStringLiteral("http"), QStringLiteral("https")};
};

// Text stands before and after the fence so that the code is found inside an answer. Both values
// go in through one arg call, which keeps a %1 within the language from being replaced by the
// code.
QString fenced(const QString& language, const QString& code)
{
    return QStringLiteral("前言\n\n```%1\n%2\n```\n\n后记").arg(language, code);
}

} // namespace

TEST(CodeCard, TagDecidesCardOrBox)
{
    struct TagRow {
        const char* language;
        const char* tag;
        bool card;
    };
    // The tag is the part before the hyphen, or a fixed label when no language is given. So
    // c-sharp gives c, which is a card, while foo-bar gives foo, which is not known and stays a
    // box.
    const TagRow rows[] = {
        {"mermaid", "mermaid", true},
        {"svg", "svg", true},
        {"js", "js", true},
        {"text", "text", false},
        {"json", "json", false},
        {"", "无语言类型", false},
        {"c-sharp", "c", true},
        {"foo-bar", "foo", false},
    };
    for (const auto& row : rows) {
        const QString tag = code_card::tagOf(QString::fromUtf8(row.language));
        EXPECT_EQ(tag, QString::fromUtf8(row.tag)) << row.language;
        EXPECT_EQ(code_card::isCard(tag), row.card) << row.language;
    }
    EXPECT_EQ(code_card::cardNumber(QStringLiteral("sandbox:3")), 3);
    // A card number that does not parse and a link of another scheme both give -1, so neither can
    // be mistaken for a card.
    EXPECT_EQ(code_card::cardNumber(QStringLiteral("sandbox:x")), -1);
    EXPECT_EQ(code_card::cardNumber(QStringLiteral("https://a.cn")), -1);
}

TEST(AnswerBody, CodeCardsReachTheirHostOnBuildAndTap)
{
    RecordingCodeCardHost host;
    // The 4 is the index that the host gets back with each card, as checked below.
    AnswerBody body(4, &host);
    body.resize(500, 100);
    // Three kinds of code in one answer: a mermaid fence, an inline span and a json fence. Just
    // the first is a card, so codes() and the host's record each hold one entry while the json
    // text is shown in place.
    body.setAnswer(
        fenced(QStringLiteral("mermaid"), QStringLiteral("graph TD; A-->B")) + "\n\n`行内` 与\n\n```json\n{}\n```");

    ASSERT_EQ(body.codes().size(), 1u);
    EXPECT_EQ(body.codes()[0]["type"], "language-mermaid");
    EXPECT_EQ(body.codes()[0]["content"], "graph TD; A-->B");
    EXPECT_EQ(body.codes()[0]["mermaidContent"], "");
    ASSERT_EQ(host.built.size(), 1u);
    EXPECT_EQ(host.built[0].second, 4);
    EXPECT_TRUE(body.toPlainText().contains(QStringLiteral("mermaid 代码实现")));
    EXPECT_TRUE(body.toPlainText().contains(QStringLiteral("点击查看片段")));
    EXPECT_TRUE(body.toPlainText().contains(QStringLiteral("{}")));

    // The same text is not rendered (and reported) again.
    body.setAnswer(body.answer());
    EXPECT_EQ(host.built.size(), 1u);

    // Emitting the signal acts as a tap. The number in the anchor is the position in codes(), so 0
    // finds the mermaid card and 7 lies beyond the end and is ignored.
    emit body.anchorClicked(QUrl(code_card::anchor(0)));
    ASSERT_EQ(host.tapped.size(), 1u);
    EXPECT_EQ(host.tapped[0], body.codes()[0]);
    emit body.anchorClicked(QUrl(code_card::anchor(7))); // no such card
    EXPECT_EQ(host.tapped.size(), 1u);
}

TEST(AnswerBody, WithoutHostCardsAreDrawnAndInert)
{
    LinkCatcher opened;
    AnswerBody body(0, nullptr);
    body.setAnswer(fenced(QStringLiteral("svg"), QStringLiteral("<svg/>")));
    EXPECT_EQ(body.codes().size(), 1u);
    const QString shown = body.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("点击查看片段")));

    // A tap on the card keeps the answer in place and opens nothing.
    emit body.anchorClicked(QUrl(code_card::anchor(0)));
    EXPECT_EQ(body.toPlainText(), shown);
    // An empty source shows that the text browser did not navigate, which would have replaced the
    // answer.
    EXPECT_TRUE(body.source().isEmpty());
    EXPECT_TRUE(opened.urls.isEmpty());
}

TEST(AnswerBody, SelectionIsReportedAndCopiedOnlyWhenPresent)
{
    AnswerBody body(0, nullptr);
    body.setAnswer(QStringLiteral("第一段\n\n第二段"));
    QSignalSpy selection(&body, &AnswerBody::selectionTextChanged);

    // The clipboard is filled beforehand so that a copy without a selection would be noticed: it
    // must not overwrite this text.
    QApplication::clipboard()->setText(QStringLiteral("原有内容"));
    QTest::keyClick(&body, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("原有内容"));

    QTextCursor all(body.document());
    all.select(QTextCursor::Document);
    // Selecting through a separate cursor changes nothing in the widget until the cursor is set on
    // it.
    body.setTextCursor(all);
    ASSERT_FALSE(selection.isEmpty());
    // The blank line between the paragraphs comes out as one newline, in the signal and on the
    // clipboard alike.
    EXPECT_EQ(selection.last().at(0).toString(), QStringLiteral("第一段\n第二段"));
    QTest::keyClick(&body, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("第一段\n第二段"));
    EXPECT_EQ(body.contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_FALSE(body.openLinks());
}

#include "answer_body_test.moc"

// A long plain paragraph (a flood's answer has no line break) is shown in parts, streamed or set
// whole: Qt lays a paragraph out whole each time it grows. The text itself is kept as it came.
TEST(AnswerBody, ALongPlainParagraphIsShownInParts)
{
    // Two characters 2500 times make 5000, and three pieces make 15000. Cut at 4096 that is three
    // full parts of 12288 together and a rest of 2712, then the short line of 2.
    const QString piece = QStringLiteral("数据").repeated(2500);
    const QString tail = QStringLiteral("\n短行");
    for (const bool streamed : {true, false}) {
        SCOPED_TRACE(streamed ? "streamed" : "set whole");
        AnswerBody body(0, nullptr);
        body.setPlainAnswers(true);
        QString answer;
        for (int i = 0; i < 3; ++i) {
            answer += piece;
            // Streaming sets 5000, 10000 and then 15000 characters, and the parts must end up the
            // same as when the whole text is set once.
            if (streamed)
                body.setAnswer(answer);
        }
        answer += tail;
        body.setAnswer(answer);

        std::vector<int> lengths;
        QString shown;
        for (QTextBlock block = body.document()->firstBlock(); block.isValid(); block = block.next()) {
            // A block's length counts its closing separator, which is taken off here.
            lengths.push_back(block.length() - 1);
            shown += block.text();
        }
        EXPECT_EQ(lengths, (std::vector<int>{4096, 4096, 4096, 2712, 2}));
        // The split adds and loses no characters: joined blocks equal the answer without its one
        // real newline.
        EXPECT_EQ(shown, QString(answer).remove(u'\n'));
        EXPECT_EQ(body.answerUtf8(), answer.toStdString());
    }
}

// A long answer keeps its layout while its width keeps changing (a window being resized: a whole
// layout of a 1 MB answer at each width froze the window) and answers an estimated height; once the
// resizing pauses it is laid out at its last width and its height is exact. A short one is laid
// out at every width at once.
TEST(AnswerBody, ALongAnswerTakesANewWidthOnceTheResizingSettles)
{
    using std::chrono::milliseconds;
    for (const bool longAnswer : {true, false}) {
        SCOPED_TRACE(longAnswer ? "long" : "short");
        // Timers move only by advance(), so the pause can be tested to the millisecond.
        ManualTimers time;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* body = new AnswerBody(0, nullptr);
        column->addWidget(body);
        // The sentence has 13 characters, giving 78000 for the long answer and 260 for the short
        // one.
        body->setAnswer(QStringLiteral("第一段，能耗数据按栋计量。").repeated(longAnswer ? 6000 : 20));
        window.resize(900, 700);
        window.show();
        // Waits for the first layout, so that the width kept as reference is a settled one.
        ASSERT_TRUE(
            testing_support::waitUntil([&] { return body->lineWrapColumnOrWidth() == body->viewport()->width(); }));
        const int first = body->lineWrapColumnOrWidth();
        for (const int width : {800, 650, 500}) {
            window.resize(width, 700);
            // Delivers the pending layout and resize events for each width, without letting the
            // hand-driven clock move.
            QCoreApplication::sendPostedEvents();
        }
        EXPECT_NE(body->viewport()->width(), first);
        if (longAnswer) {
            EXPECT_EQ(body->lineWrapColumnOrWidth(), first) << "laid out while the width kept changing";
            // One millisecond short of the pause the old width must still hold; the next
            // millisecond completes it.
            time.advance(AnswerBody::kSettle - milliseconds(1));
            EXPECT_EQ(body->lineWrapColumnOrWidth(), first) << "laid out before the resizing paused";
            time.advance(milliseconds(1));
        }
        EXPECT_EQ(body->lineWrapColumnOrWidth(), body->viewport()->width());
        // Once laid out, the estimate must give way to the exact height, so the hint and
        // heightForWidth agree.
        EXPECT_TRUE(testing_support::waitUntil(
            [&] { return body->sizeHint().height() == body->heightForWidth(body->width()); }));
    }
}
