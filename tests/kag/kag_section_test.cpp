// The KAG section on the demo service: the cards and their paging, the two password gates with
// their grants, creating and deleting bases.
#include "kag_fixture.h"

#include "components/load_more/load_more_list.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_input.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_model_box.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_base_card.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_create_dialog.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include <QAction>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace {

// Drives the KAG section by clicks, typed text and direct calls, and checks both the widgets and
// the requests that reached the demo server. The section works with ProjectKgMdController, which
// holds the loaded bases and the create form, while kag_grants keeps what the password gates
// obtained. Replies arrive later, so the tests wait for a state or a request before reading the
// result. Request counts add up over a test, which is why a later check expects 2 where an earlier
// one expected 1.
const QString kKagListPath = QStringLiteral("/im-p/api/v1/kag/list");
const QString kVerifyPath = QStringLiteral("/im-p/api/v1/kag/verify");
const QString kBaseVerifyPath = QStringLiteral("/im-p/api/v1/kag/project_verify");
const QString kAddPath = QStringLiteral("/im-p/api/v1/kag/add");
const QString kDeletePath = QStringLiteral("/im-p/api/v1/kag/delete");

class KagSectionTest : public KagTest {
protected:
    // Returns the cards that are not hidden in the section's child order, which the gate test uses
    // as the order of the bases. The card for adding a base has another object name and is left
    // out.
    QList<KagBaseCard*> baseCards(KagSection* section)
    {
        QList<KagBaseCard*> cards;
        for (auto* card : section->findChildren<KagBaseCard*>(QStringLiteral("kagBaseCard")))
            if (!card->isHidden())
                cards.append(card);
        return cards;
    }

    // Clicks the card outside its buttons.
    static void tap(QWidget* card) { QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 50)); }
};

} // namespace

TEST_F(KagSectionTest, AFirstPageThatFitsLoadsOnUntilAShortPageAndTheNewCardComesLast)
{
    // Large enough to show six cards without scrolling, so the list asks for page 2 by itself.
    KagSection* section = openSection(1200, 800);
    ProjectKgMdController& controller = panel->controller();
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 9 && !controller.kgLoading; }));
    testing_support::deliverQueued(); // a fill that the short page still asked for
    EXPECT_FALSE(controller.kgLoading);
    const auto requests = server.requestsTo(kKagListPath);
    ASSERT_EQ(requests.size(), 2); // page 1 (6, full) then page 2 (3, short): the end
    for (int page = 1; page <= 2; ++page) {
        const QUrlQuery& query = requests[page - 1].query;
        EXPECT_EQ(query.queryItemValue(QStringLiteral("page")), QString::number(page));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("size")), QStringLiteral("6"));
        // Only the presence of the sort fields is checked, not their values.
        EXPECT_TRUE(query.hasQueryItem(QStringLiteral("sort")));
        EXPECT_TRUE(query.hasQueryItem(QStringLiteral("sortBy")));
    }
    // The cards can lag behind the controller's list, hence a wait of their own.
    ASSERT_TRUE(waitUntil([&] { return baseCards(section).size() == 9; }));
    EXPECT_EQ(section->findChildren<QWidget*>(QStringLiteral("kagLock")).size(), 3);
    EXPECT_NE(section->findChild<KagBaseCard*>(QStringLiteral("kagNewBaseCard")), nullptr);
    const QWidget* last = section->findChild<KagBaseCard*>(QStringLiteral("kagNewBaseCard"));
    // Reading order: a card comes before the new-base card when it lies in a higher row, or in the
    // same row further left.
    for (KagBaseCard* card : baseCards(section))
        EXPECT_TRUE(card->y() < last->y() || (card->y() == last->y() && card->x() < last->x()));
    // Page 2 held 3 rows for a size of 6, which marks the end; a further call must leave kgPage at
    // 2 and send nothing.
    controller.loadNextKgPage(); // the end of a short page: nothing more
    EXPECT_FALSE(controller.kgLoading);
    EXPECT_EQ(controller.kgPage, 2);
    EXPECT_EQ(server.requestsTo(kKagListPath).size(), 2);
}

TEST_F(KagSectionTest, AListThatScrollsAsksForTheNextPageOnlyAtItsEnd)
{
    // Too small for six cards, so page 2 has to wait for the scroll bar to reach its end.
    KagSection* section = openSection(300, 300);
    ProjectKgMdController& controller = panel->controller();
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 6 && !controller.kgLoading; }))
        << controller.kgList.size() << " bases, " << server.requestsTo(kKagListPath).size() << " requests, viewport "
        << section->list()->viewport()->height();
    testing_support::deliverQueued(); // a fill that the page still asked for
    EXPECT_FALSE(controller.kgLoading);
    EXPECT_EQ(server.requestsTo(kKagListPath).size(), 1);
    QScrollBar* bar = section->list()->verticalScrollBar();
    // The range can still be 0 until the cards are laid out; setting the value before that would
    // scroll nowhere.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    bar->setValue(bar->maximum()); // twice while the page is on its way: one request
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 9; }));
    EXPECT_EQ(server.requestsTo(kKagListPath).size(), 2);
    EXPECT_EQ(server.requestsTo(kKagListPath).last().query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
}

TEST_F(KagSectionTest, TheManagementGateAsksOnceAndAWrongPasswordKeepsTheDialog)
{
    KagSection* section = openSection();
    ASSERT_TRUE(waitUntil([&] { return panel->controller().kgList.size() == 9; }));
    section->addKAGkg();
    auto* dialog = waitFor<KagPasswordDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->entry()->echoMode(), QLineEdit::Password);
    // The eye action switches between hidden and plain text; two triggers return the entry to
    // where it began.
    dialog->eye()->trigger();
    EXPECT_EQ(dialog->entry()->echoMode(), QLineEdit::Normal);
    dialog->eye()->trigger();
    EXPECT_EQ(dialog->entry()->echoMode(), QLineEdit::Password);

    enterPassword(QStringLiteral(" kag-admin")); // digested with its blank: wrong
    ASSERT_TRUE(received(kVerifyPath, 1));
    ASSERT_TRUE(waitUntil([] { return Overlay::instance().text() == QStringLiteral("密码错误，请重新输入"); }));
    // The request carries the MD5 of the text as typed. The leading blank is neither trimmed nor
    // refused locally, so the verdict on the wrong password comes from the server.
    EXPECT_EQ(
        bodies(kVerifyPath).first()["password"], LoginLogic::generateMd5(QStringLiteral(" kag-admin")).toStdString());
    // The same pointer shows that the dialog stayed, not that a new one was opened; its text stays
    // for correcting.
    EXPECT_EQ(waitFor<KagPasswordDialog>(), dialog);
    EXPECT_EQ(dialog->entry()->text(), QStringLiteral(" kag-admin"));

    enterPassword(QString::fromLatin1(kManagementPassword));
    ASSERT_TRUE(waitUntil([&] { return window.findChild<KagCreateDialog*>() != nullptr; }));
    EXPECT_TRUE(kag_grants::managementGrant().startsWith(QStringLiteral("kag-grant-")));
    EXPECT_EQ(window.findChild<KagPasswordDialog*>(), nullptr);
    closeTop();

    section->addKAGkg(); // a stored grant skips the dialog
    ASSERT_TRUE(waitUntil([&] { return window.findChild<KagCreateDialog*>() != nullptr; }));
    // One request for the wrong password and one for the right one; the second addKAGkg() added
    // none.
    EXPECT_EQ(server.requestsTo(kVerifyPath).size(), 2);
}

TEST_F(KagSectionTest, CreatingChecksTheNamesSendsTheFormAndAppendsTheBase)
{
    KagSection* section = openSection();
    ProjectKgMdController& controller = panel->controller();
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 9; }));
    // A made-up grant gets past the local check, which looks for a stored one, so the server's
    // refusal can be tested.
    kag_grants::setManagementGrant(QStringLiteral("stale-grant"));
    section->addKAGkg();
    auto* dialog = waitFor<KagCreateDialog>();
    ASSERT_NE(dialog, nullptr);
    const struct {
        const char* chinese;
        const char* english;
        const char* toast;
    } refusals[] = {{"   ", "energy", "中文名称不能为空"}, {"能耗库", "  ", "英文名称不能为空"}};
    for (const auto& refusal : refusals) {
        dialog->findChild<QLineEdit*>(QStringLiteral("kagChineseName"))->setText(QString::fromUtf8(refusal.chinese));
        dialog->findChild<QLineEdit*>(QStringLiteral("kagEnglishName"))->setText(QString::fromUtf8(refusal.english));
        // A name of blanks counts as empty. The direct call gives the result to check: false,
        // before a request is sent.
        EXPECT_FALSE(await(controller.createKAGkg()));
        EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(refusal.toast));
    }
    EXPECT_TRUE(server.requestsTo(kAddPath).isEmpty());

    // The blanks around the name and after the description show what gets trimmed in the body
    // below, while "p w" keeps its inner blank.
    dialog->findChild<QLineEdit*>(QStringLiteral("kagChineseName"))->setText(QStringLiteral(" 能耗库 "));
    dialog->findChild<QLineEdit*>(QStringLiteral("kagEnglishName"))->setText(QStringLiteral("energy"));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("kagDescription"))->setPlainText(QStringLiteral("说明 "));
    dialog->findChild<QLineEdit*>(QStringLiteral("kagBasePassword"))->setText(QStringLiteral("p w"));
    // The stale grant is refused: it is forgotten and the dialog stays.
    dialog->save();
    ASSERT_TRUE(received(kAddPath, 1));
    // The refusal empties the stored grant, and that is what makes the next save ask for the
    // password instead of repeating the stale one.
    ASSERT_TRUE(waitUntil([] { return kag_grants::managementGrant().isEmpty(); }));
    EXPECT_EQ(waitFor<KagCreateDialog>(), dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("kagBasePassword"))->text(), QString()); // sent: emptied

    // The next save asks for the management password first.
    dialog->findChild<QLineEdit*>(QStringLiteral("kagBasePassword"))->setText(QStringLiteral("p w"));
    dialog->save();
    // The save goes on by itself once the password is accepted: the second add request follows
    // without another press.
    enterPassword(QString::fromLatin1(kManagementPassword));
    ASSERT_TRUE(received(kAddPath, 2));
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 10; }));
    const Json body = bodies(kAddPath).last();
    // kg_uuid holds the new management grant, not the stale one. The base's own password goes out
    // both as typed and as its MD5.
    EXPECT_EQ(body,
        (Json{{"kg_uuid", kag_grants::managementGrant()}, {"name", "能耗库"}, {"description", "说明"},
            {"namespace", "energy"}, {"password", "p w"},
            {"encrypt_password", LoginLogic::generateMd5(QStringLiteral("p w"))}}));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加成功"));
    // A stack of one means that no dialog is left above the page.
    ASSERT_TRUE(waitUntil([] { return Router::instance().stack().size() == 1; }));
    EXPECT_EQ(controller.kgList.last()["name"], "能耗库");
    EXPECT_EQ(controller.kgChineseName, QStringLiteral(" 能耗库 ")); // kept for the next opening
    EXPECT_EQ(controller.kgPassword, QString());
    ASSERT_TRUE(waitUntil([&] { return baseCards(section).size() == 10; }));
}

TEST_F(KagSectionTest, DeletingAsksAndARefusalKeepsTheConfirmation)
{
    KagSection* section = openSection();
    ProjectKgMdController& controller = panel->controller();
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 9; }));
    const Json textId = controller.kgList.at(4); // the base whose id is a text
    // With a grant stored the confirmation opens without asking for a password, and the refusal
    // then comes from the delete request.
    kag_grants::setManagementGrant(QStringLiteral("stale-grant"));
    section->delKAGkg(textId);
    ConfirmDialog* confirm = waitFor<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(confirm->findChild<QLabel*>(), nullptr);
    confirm->confirmButton()->click();
    ASSERT_TRUE(received(kDeletePath, 1));
    ASSERT_TRUE(waitUntil([] { return kag_grants::managementGrant().isEmpty(); }));
    EXPECT_EQ(waitFor<ConfirmDialog>(), confirm); // stays open
    EXPECT_EQ(controller.kgList.size(), 9);
    closeTop();

    // A copy, because the row is gone from kgList by the time its id is compared.
    const Json numberId = controller.kgList.at(0);
    section->delKAGkg(numberId);
    // The refusal has emptied the grant, so here the password dialog comes before the
    // confirmation.
    enterPassword(QString::fromLatin1(kManagementPassword));
    confirm = waitFor<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 8; }));
    EXPECT_EQ(bodies(kDeletePath).last()["projectId"], numberId["id"]); // the id as received: a number
    EXPECT_TRUE(bodies(kDeletePath).last()["projectId"].is_number());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除成功"));
    ASSERT_TRUE(waitUntil([] { return Router::instance().stack().size() == 1; }));
}

TEST_F(KagSectionTest, TheBaseGateHandsTheGrantToTheQuestionAnswering)
{
    KagSection* section = openSection();
    ProjectKgMdController& controller = panel->controller();
    ASSERT_TRUE(waitUntil([&] { return controller.kgList.size() == 9 && baseCards(section).size() == 9; }));
    // Looks the card up anew at each call, so no pointer is kept should the cards be rebuilt; null
    // past the end lets the ASSERT stop the test.
    const auto card = [&](int index) -> KagBaseCard* {
        const QList<KagBaseCard*> cards = baseCards(section);
        return index < cards.size() ? cards.at(index) : nullptr;
    };

    // An open base: at once, with an empty grant.
    ASSERT_NE(card(0), nullptr);
    tap(card(0));
    auto* open = waitFor<KAGChatModelBox>();
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(server.requestsTo(kBaseVerifyPath).isEmpty());
    open->input()->field()->setPlainText(QStringLiteral("能耗"));
    open->sendMsg();
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/kag/submit"), 1));
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/kag/submit")).first()["kg_project_uuid"], "");
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/kag/submit")).first()["projectId"], "101");
    closeTop();

    // A locked base asks for its password; the grant goes to the dialog and is kept.
    ASSERT_NE(card(1), nullptr);
    tap(card(1));
    enterPassword(QStringLiteral("wrong"));
    // Waits for the refusal first, so that the second entry is not made while the first request is
    // under way.
    ASSERT_TRUE(waitUntil([] { return Overlay::instance().text() == QStringLiteral("密码错误，请重新输入"); }));
    enterPassword(QString::fromLatin1(kBasePassword));
    auto* unlocked = waitFor<KAGChatModelBox>();
    ASSERT_NE(unlocked, nullptr);
    EXPECT_EQ(bodies(kBaseVerifyPath).last(),
        (Json{{"projectId", "102"}, {"password", LoginLogic::generateMd5(QString::fromLatin1(kBasePassword))}}));
    // Base grants are stored under the base's id, apart from the management grant; the value
    // stored here must be the one that the next question sends.
    const QString grant = kag_grants::baseGrant(QStringLiteral("102"));
    EXPECT_TRUE(grant.startsWith(QStringLiteral("kag-base-grant-")));
    unlocked->input()->field()->setPlainText(QStringLiteral("能耗"));
    unlocked->sendMsg();
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/kag/submit"), 2));
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/kag/submit")).last()["kg_project_uuid"], grant.toStdString());
    closeTop();
    tap(card(1)); // asked once while the panel stays open
    ASSERT_NE(waitFor<KAGChatModelBox>(), nullptr);
    // Still the wrong and the right try: the stored grant opened the dialog this time.
    EXPECT_EQ(server.requestsTo(kBaseVerifyPath).size(), 2);
    closeTop();

    // "知识库构建" opens the task list of a locked base without a password.
    card(1)->findChild<QPushButton*>(QStringLiteral("kagBuild"))->click();
    ASSERT_NE(waitFor<KAGTaskModelBox>(), nullptr);
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/kag/job/list"), 1));
    EXPECT_EQ(server.requestsTo(kBaseVerifyPath).size(), 2);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/kag/job/list"))
                  .first()
                  .query.queryItemValue(QStringLiteral("projectId")),
        QStringLiteral("102"));
    closeTop();

    // Closing the panel forgets both grants.
    delete panel;
    // TearDown() deletes panel as well, so a pointer left here would be freed twice.
    panel = nullptr;
    EXPECT_EQ(kag_grants::baseGrant(QStringLiteral("102")), QString());
}
