// The project create form against the stand-in server: validation, the request, members chosen by
// id, one request per busy submission, and the board's reload.
#include "pages/home_project/home_project_controller.h"
#include "pages/project_form/member_picker_sheet.h"
#include "pages/project_form/project_form_controller.h"
#include "pages/project_form/project_form_page.h"
#include "pages_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// Drives the project form through its widgets and its controller against a server that records
// each request. The fixture queues a list of three colleagues before a form can open, and openForm
// opens the page by route, looks up the controller and waits for that list, so the picker's rows
// have known positions. The tests then compare four places that must agree: the controller's form
// data, the texts and outlines on the page, the current route and the requests recorded under the
// create path.
const QString kCreate = QStringLiteral("/im-p/api/v1/project/create");

// Two colleagues share a name; the picker tells them apart by department and post.
const Json kMembers = Json::array({
    Json{{"dept", "产品研发部"}, {"id", 10002}, {"mobile", ""}, {"name", "周航"}, {"post", "高级工程师"},
        {"remark", ""}},
    Json{{"dept", "供应链管理部"}, {"id", 10004}, {"mobile", ""}, {"name", "王磊"}, {"post", "采购主管"},
        {"remark", ""}},
    Json{{"dept", "市场部"}, {"id", 10006}, {"mobile", ""}, {"name", "王磊"}, {"post", "市场专员"}, {"remark", ""}},
});

// Whether the row's box is drawn with a red outline: its left edge, half-way down, is red.
bool outlinedInRed(QWidget* box)
{
    const QColor edge = box->grab().toImage().pixelColor(0, box->height() / 2);
    // The painted pixel is read, not a flag, so a mark that is set but never repainted fails too.
    // All three channels count: (240, 70, 70) passes, while a light grey (217, 217, 217) has
    // enough red but fails on green.
    return edge.red() > 200 && edge.green() < 120 && edge.blue() < 120;
}

} // namespace

class ProjectFormTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // Queued before any test body runs, so the answer is in place whenever a form asks for its
        // colleagues.
        server.answer("GET", "/im-p/api/v1/project/users_list", devserver::Reply::envelope(kMembers));
    }

    ProjectFormPage* openForm()
    {
        auto* page = open<ProjectFormPage>(QStringLiteral("/project_form"));
        // gtest's ASSERT macros return without a value, which a function returning a pointer does
        // not allow, so a failure here is recorded and the code runs on.
        EXPECT_TRUE(page);
        controller = Registry::instance().find<ProjectFormController>();
        // The list arrives asynchronously. Without this wait a picker opened at once could have no
        // rows, and the tests address rows by index.
        EXPECT_TRUE(waitUntil([&] { return controller->orgMembers.size() == 3; }));
        return page;
    }

    // Null until openForm has run; the Registry is where it comes from, and the fixture does not
    // delete it.
    ProjectFormController* controller = nullptr;
};

TEST_F(ProjectFormTest, AnIncompleteFormMarksItsRowsAndSendsNothing)
{
    ProjectFormPage* page = openForm();
    page->submitButton()->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请填写完整信息"));
    EXPECT_TRUE(controller->formData.title_is_gl);
    EXPECT_TRUE(controller->formData.endTime_is_gl);
    EXPECT_TRUE(outlinedInRed(page->nameBox()));

    typeText(page->nameField(), QStringLiteral("新项目"));
    // Each field clears its own mark: typing a name leaves the end time marked until a date is
    // set.
    EXPECT_FALSE(controller->formData.title_is_gl);
    EXPECT_FALSE(outlinedInRed(page->nameBox()));
    EXPECT_TRUE(controller->formData.endTime_is_gl);
    controller->setEndTime(QStringLiteral("2026-01-31"));
    EXPECT_FALSE(controller->formData.endTime_is_gl);
    EXPECT_TRUE(server.requestsTo(kCreate).isEmpty());
}

TEST_F(ProjectFormTest, NamesakesAreChosenByIdAndSentInOrder)
{
    ProjectFormPage* page = openForm();
    page->showMemberPicker();
    auto* sheet = window.findChild<MemberPickerSheet*>();
    ASSERT_TRUE(sheet);
    QListWidget* list = sheet->list();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("王磊（供应链管理部 · 采购主管）"));
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("王磊（市场部 · 市场专员）"));
    // The choice follows the order of ticking.
    list->item(2)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Unchecked);
    // Ticking rows 2, 0, 1 gives 10006, 10002, 10004; unticking row 0 takes out 10002 and leaves
    // the other two in their order. Comparing ids matters because both remaining names read the
    // same.
    EXPECT_EQ(controller->chosenIds, (QList<qint64>{10006, 10004}));

    // A name of two spaces counts as filled in, and the request below must carry it untrimmed.
    typeText(page->nameField(), QStringLiteral("  "));
    controller->setEndTime(QStringLiteral("2026-01-31"));
    Router::instance().back(); // "确认" keeps the ticks
    EXPECT_EQ(page->memberRow()->text(), QStringLiteral("王磊;王磊  ›"));
    // Runs the pending deleteLater calls now. A closed sheet still waiting for deletion could
    // otherwise be the one findChild returns below, and its old ticks would prove nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page->showMemberPicker();
    sheet = window.findChild<MemberPickerSheet*>();
    ASSERT_TRUE(sheet);
    // The reopened sheet has to restore its ticks from the ids: rows 1 and 2 share a name, so a
    // match by name could not tell them apart.
    EXPECT_EQ(sheet->list()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(sheet->list()->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(sheet->list()->item(0)->checkState(), Qt::Unchecked);
    Router::instance().back();

    // A second press while the request runs sends nothing more.
    page->submitButton()->click();
    EXPECT_FALSE(page->submitButton()->isEnabled());
    // A disabled button ignores clicks, so the controller is called directly to show that it turns
    // away a second submission by itself.
    controller->submitForm();
    ASSERT_TRUE(received(kCreate, 1));
    EXPECT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == QStringLiteral("/base"); }));
    EXPECT_EQ(server.requestsTo(kCreate).size(), 1);
    // The ids go out as strings although the colleague list holds them as numbers, and the users
    // keep the order of ticking, not that of the list.
    EXPECT_EQ(server.requestsTo(kCreate).first().json(),
        (Json{{"name", "  "}, {"end_time", "2026-01-31"}, {"description", ""},
            {"users",
                Json::array({Json{{"user_id", "10006"}, {"user_name", "王磊"}},
                    Json{{"user_id", "10004"}, {"user_name", "王磊"}}})}}));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("项目创建成功"));

    // The board (registered now) lists the new project from page 1.
    auto* board = Registry::instance().find<HomeProjectController>();
    ASSERT_TRUE(board);
    // The board loads its rows asynchronously, so the new project is polled for instead of being
    // read once.
    EXPECT_TRUE(waitUntil([&] {
        const auto& rows = board->projectModal.data;
        return std::any_of(rows.cbegin(), rows.cend(), [](const ProjectDatum& row) { return row.name == "  "; });
    }));
}

TEST_F(ProjectFormTest, CancelInThePickerClearsTheChoice)
{
    ProjectFormPage* page = openForm();
    page->showMemberPicker();
    auto* sheet = window.findChild<MemberPickerSheet*>();
    ASSERT_TRUE(sheet);
    sheet->list()->item(0)->setCheckState(Qt::Checked);
    // A tick reaches the form at once, before the sheet closes, so cancelling has to undo a choice
    // already made.
    EXPECT_EQ(page->memberRow()->text(), QStringLiteral("周航  ›"));
    const QList<QPushButton*> buttons = sheet->findChildren<QPushButton*>();
    auto cancel = std::find_if(
        buttons.cbegin(), buttons.cend(), [](QPushButton* b) { return b->text() == QStringLiteral("取消"); });
    // Stops the test if no button has that label, since the end iterator must not be dereferenced.
    ASSERT_NE(cancel, buttons.cend());
    (*cancel)->click();
    EXPECT_TRUE(controller->formData.members.isEmpty());
    EXPECT_EQ(page->memberRow()->text(), QStringLiteral("请选择成员  ›"));
}

TEST_F(ProjectFormTest, ARefusedCreationKeepsTheFormForAnotherTry)
{
    // No data, code 1 and a message: the request itself succeeds, and the refusal lies in the
    // envelope.
    server.answer("POST", kCreate, devserver::Reply::envelope(std::nullopt, 1, "项目名称已存在"));
    ProjectFormPage* page = openForm();
    typeText(page->nameField(), QStringLiteral("年度计划"));
    controller->setEndTime(QStringLiteral("2026-01-31"));
    await(controller->submitForm());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("项目名称已存在"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/project_form"));
    EXPECT_EQ(controller->formData.title, QStringLiteral("年度计划"));
    EXPECT_TRUE(page->submitButton()->isEnabled());
    // Would send nothing if the refused attempt had left the form busy; the count of two shows
    // that the guard was released.
    await(controller->submitForm());
    EXPECT_EQ(server.requestsTo(kCreate).size(), 2);
}

TEST_F(ProjectFormTest, APersonalAccountHasNoMemberRow)
{
    // Set before the form opens, so that the page is built for a personal account. openForm still
    // expects three colleagues, so the list is loaded here as well.
    Global::isPersonalAccount = true;
    EXPECT_EQ(openForm()->memberRow(), nullptr);
}
