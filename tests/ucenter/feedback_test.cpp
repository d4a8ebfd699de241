// The feedback page (text, images, the request and its answers) and the account cancellation.
#include "ucenter_fixture.h"

#include "components/image_picker/image_picker.h"
#include "devserver/object_storage.h"
#include "pages/ucenter/cancel_account/cancel_account_logic.h"
#include "pages/ucenter/cancel_account/cancel_account_page.h"
#include "pages/ucenter/opinion/opinion_logic.h"
#include "pages/ucenter/opinion/opinion_page.h"

#include <QCheckBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Each test starts with the main window open. Both pages under test post to the same feedback/add
// path, so one helper reads back what either of them sent and the body's type field tells them
// apart.
class FeedbackTest : public UcenterTest {
protected:
    void SetUp() override
    {
        UcenterTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // window without checking it again.
        ASSERT_NE(openMainWindow(), nullptr);
    }

    // Gives null when the route is not reached, so callers assert on the result before touching
    // the page. Page has to be the class that the route shows.
    template <typename Page> Page* open(const char* route)
    {
        Router::instance().toNamed(QLatin1String(route));
        return onRoute(route) ? currentPage<Page>() : nullptr;
    }

    // The file name is the caller's choice: different names give separate files to upload, and a
    // repeated name overwrites the earlier picture.
    QString imageFile(const QString& name) const
    {
        const QString path = storage.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(path, "PNG");
        return path;
    }

    // An empty list means that no feedback request has reached the server, which is how the tests
    // prove that a click sent nothing.
    QList<Json> feedbackBodies() const
    {
        QList<Json> bodies;
        for (const auto& request : server.requestsTo(QStringLiteral("/im-p/api/v1/feedback/add")))
            bodies.append(request.json());
        return bodies;
    }
};

TEST_F(FeedbackTest, TheTextIsSentTrimmedWithTheImagesAndThePageEmptiesAfterASuccess)
{
    auto* page = open<OpinionPage>("/opinion");
    ASSERT_NE(page, nullptr);
    // Spaces alone count as no text: the click brings up the prompt and no request goes out.
    page->field()->setPlainText(QStringLiteral("   "));
    page->submitButton()->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请输入反馈内容"));
    EXPECT_TRUE(feedbackBodies().isEmpty());

    // Three images hide the add tile; removing one brings it back.
    for (const char* name : {"a.png", "b.png", "c.png"})
        page->logic()->uploadAvatar(imageFile(QLatin1String(name)));
    EXPECT_FALSE(page->addTile()->isVisibleTo(page)); // held plus pending reach three
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->imageTiles().size() == 3; }));
    EXPECT_FALSE(page->addTile()->isVisibleTo(page));
    // Index 1 is the middle of the three tiles, so the removal is tried with a neighbour on both
    // sides.
    page->imageTiles().at(1)->findChild<QToolButton*>(QStringLiteral("opinionRemove"))->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->imageTiles().size() == 2; }));
    EXPECT_TRUE(page->addTile()->isVisibleTo(page));

    // A failed upload adds no tile.
    server.storage().setAnswerStatus(500);
    page->logic()->uploadAvatar(imageFile(QStringLiteral("d.png")));
    // A failed upload leaves no new tile to wait for, so the pending counter falling back to zero
    // marks its end.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->pendingUploads == 0; }));
    EXPECT_EQ(page->imageTiles().size(), 2);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("上传失败: 500"));

    // The list is copied before submitting because the page drops its images on success, and the
    // expected body still needs them.
    const QStringList images = page->logic()->images;
    page->field()->setPlainText(QStringLiteral("  hi \n"));
    page->submitButton()->click();
    // Checked without waiting: the progress text has to be up as soon as the click returns.
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("反馈中..."));
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().text() == QStringLiteral("反馈成功"); }));
    // "  hi \n" goes out as "hi", and the two remaining images travel as one string with a comma
    // between them.
    const Json sent{{"type", "1"}, {"content", "hi"}, {"images", images.join(QLatin1Char(',')).toStdString()}};
    // Comparing the whole list also shows that the blank attempt at the start added no request.
    EXPECT_EQ(feedbackBodies(), QList<Json>{sent});
    EXPECT_TRUE(page->field()->toPlainText().isEmpty());
    EXPECT_TRUE(page->imageTiles().isEmpty());
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/opinion"));
}

// The white box is the field: a click in its margins, under the text or beside the counter, puts the
// cursor in it, and the field takes the height the box grows by.
TEST_F(FeedbackTest, AClickAnywhereInTheBoxFocusesTheField)
{
    auto* page = open<OpinionPage>("/opinion");
    ASSERT_NE(page, nullptr);
    auto* box = page->findChild<QWidget*>(QStringLiteral("opinionBox"));
    ASSERT_NE(box, nullptr);
    // Qt reports keyboard focus for widgets of the active window, so the focus checks below mean
    // nothing until activation has happened.
    page->window()->activateWindow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->window()->isActiveWindow(); }));
    // The extra 200 pixels make the box much taller than its content asks for, which opens up the
    // space that the field should fill.
    box->setMinimumHeight(box->sizeHint().height() + 200);
    ASSERT_TRUE(testing_support::waitUntil([&] { return box->height() >= box->minimumHeight(); }));
    // The field may fall short of the box by at most 56 pixels: in a box 300 high it must be at
    // least 244.
    EXPECT_GE(page->field()->height(), box->height() - 2 * 8 - 40);
    // Bottom left, bottom middle and top right, each 4 pixels inside the edge. In a box 300 high
    // the lower two are at y = 296.
    const QPoint spots[] = {{4, box->height() - 4}, {box->width() / 2, box->height() - 4}, {box->width() - 4, 4}};
    for (const QPoint& spot : spots) {
        SCOPED_TRACE(spot.y());
        // Focus goes back to the button before each click, otherwise a spot could pass on the
        // focus left by the one before it.
        page->submitButton()->setFocus();
        ASSERT_FALSE(page->field()->hasFocus());
        QTest::mouseClick(box, Qt::LeftButton, {}, spot);
        EXPECT_TRUE(page->field()->hasFocus());
    }
}

TEST_F(FeedbackTest, ARefusalShowsTheServersMessageOrSubmitFailedAndKeepsTheText)
{
    auto* page = open<OpinionPage>("/opinion");
    ASSERT_NE(page, nullptr);
    // A message from the server is shown as it came; an empty one gives way to the page's own
    // text.
    const struct {
        const char* msg;
        const char* shown;
    } cases[] = {{"内容过长", "内容过长"}, {"", "提交失败"}};
    for (const auto& c : cases) {
        server.answer("POST", "/im-p/api/v1/feedback/add", devserver::Reply::envelope(std::nullopt, 3, c.msg));
        page->field()->setPlainText(QStringLiteral("意见"));
        page->submitButton()->click();
        // Waiting for the kind and not for the text lets a wrong message fail in the comparison
        // below, with both strings printed, instead of as a timeout.
        ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Toast; }));
        EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(page->field()->toPlainText(), QStringLiteral("意见"));
    }
}

TEST_F(FeedbackTest, TheCancellationIsInertUntilTickedAndSendsTheSameBodyEachTime)
{
    auto* page = open<CancelAccountPage>("/cancel_account");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->applyButton()->isEnabled());
    // Qt ignores click() on a disabled button, so nothing may reach the server here.
    page->applyButton()->click();
    EXPECT_TRUE(feedbackBodies().isEmpty());

    // The clicks land on the row and not on the box itself: the first ticks the box, the second
    // clears it.
    QTest::mouseClick(page->agreementRow(), Qt::LeftButton);
    EXPECT_TRUE(page->agreementBox()->isChecked());
    QTest::mouseClick(page->agreementRow(), Qt::LeftButton);
    EXPECT_FALSE(page->agreementBox()->isChecked());
    // The second round shows that a success puts the page back to its starting state, and that a
    // new tick is enough to apply again.
    for (int round = 0; round < 2; ++round) {
        page->agreementBox()->click();
        ASSERT_TRUE(page->applyButton()->isEnabled());
        page->applyButton()->click();
        // In the second round this also proves that the first round's success text is gone, so the
        // wait below cannot pass on it.
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("申请中..."));
        ASSERT_TRUE(
            testing_support::waitUntil([] { return Overlay::instance().text() == QStringLiteral("申请成功"); }));
        EXPECT_FALSE(page->agreementBox()->isChecked());
        EXPECT_FALSE(page->applyButton()->isEnabled());
    }
    // Content and images must be present as empty strings; a body that left them out would not
    // compare equal.
    const Json body = Json::parse(R"({"type":"99","content":"","images":""})");
    EXPECT_EQ(feedbackBodies(), (QList<Json>{body, body}));
    // Applying does not sign the user out: the token stays and so does the page.
    EXPECT_TRUE(Global::token.has_value());
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/cancel_account"));
}
