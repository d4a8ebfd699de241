// Account settings: the three loads in every order, the save body, the avatar upload (its form,
// the multipart post, a refused suffix, a failed upload), the IM failure and the reload on leaving.
#include "ucenter_fixture.h"

#include "components/circle_avatar/circle_avatar.h"
#include "components/image_picker/image_picker.h"
#include "devserver/object_storage.h"
#include "first_paint.h"
#include "framework/first_frame.h"
#include "manager/im_manager.h"
#include "manual_timers.h"
#include "pages/account_set/account_set_logic.h"
#include "pages/account_set/account_set_page.h"
#include "pages/project_list/back_title_bar.h"
#include "requests_sent.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

// Answers the path it was made with.
class FixedImagePicker : public ImagePicker {
public:
    // The picker keeps its own copy of the path and answers with it at once, so a test can choose
    // a file without any dialog.
    explicit FixedImagePicker(QString path)
        : m_path(std::move(path))
    {
    }
    QString pickImage(QWidget*) override { return m_path; }

private:
    QString m_path;
};

} // namespace

// Works on the logic alone, without a server: the answers are applied by hand in all six orders
// for each profile, because in the running page they may arrive in any order.
TEST(AccountSetLoads, EveryOrderOfTheThreeAnswersEndsWithTheSameDepartmentAndPosts)
{
    const Json departments = Json::parse(R"([{"id":11,"name":"研发"},{"id":12,"name":"市场"}])");
    const Json posts = Json::parse(R"([{"id":1,"name":"经理"},{"id":2,"name":"工程师"},{"id":3,"name":"专员"}])");
    // The posts are shown in the order of the posts list, not of the ids: "3,1" gives 经理 (1) and
    // then 专员 (3). Department 99 is not in the list and becomes 0, and post 77 is left out of the
    // shown names.
    const struct {
        const char* name;
        qint64 deptId;
        const char* postIds;
        qint64 shownDept;
        QStringList shownPosts;
    } profiles[] = {{"known", 12, "3,1", 12, {"经理", "专员"}}, {"unknown department", 99, "", 0, {}},
        {"unknown post", 11, "2,77", 11, {"工程师"}}};
    for (const auto& profileCase : profiles) {
        MyUserInfoResponseModel profile;
        profile.deptId = profileCase.deptId;
        profile.postIds = QString::fromLatin1(profileCase.postIds);
        // next_permutation stops after the last sorted order, so it must start from the sorted one
        // to visit all six.
        std::array<int, 3> order{0, 1, 2};
        do {
            // A new logic for each order, so that nothing applied in an earlier round can help a
            // later one.
            AccountSetLogic logic;
            for (int step : order) {
                if (step == 0)
                    logic.applyDepartments(departments);
                else if (step == 1)
                    logic.applyProfile(profile);
                else
                    logic.applyPosts(posts);
            }
            QStringList shown;
            for (const auto& post : logic.selectedPosts)
                shown.append(post.name);
            // The digits name the order that failed: "known 201" means posts, then departments,
            // then the profile.
            SCOPED_TRACE(std::string(profileCase.name) + " " + std::to_string(order[0]) + std::to_string(order[1])
                + std::to_string(order[2]));
            EXPECT_EQ(logic.deptId, profileCase.shownDept);
            EXPECT_EQ(shown, profileCase.shownPosts);
            // Unread post ids are kept for the save.
            EXPECT_EQ(logic.postIds, QString::fromLatin1(profileCase.postIds));
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Opens the settings page inside the main window and supplies what the avatar tests need: a picker
// with a fixed answer, a real image file and a count of profile loads.
class AccountSetTest : public UcenterTest {
protected:
    // pickFile registers the picker as permanent, so it is removed here by hand, before the base
    // class tears down, and cannot reach the next test. This also runs for tests that never
    // registered one.
    void TearDown() override
    {
        Registry::instance().remove<ImagePicker>({}, true);
        UcenterTest::TearDown();
    }

    // Name, departments and posts come from separate answers, so the page counts as open only when
    // all of them show. A test that stubs the profile must therefore keep the name 林晓 and at least
    // one post the server knows, or this returns null.
    AccountSetPage* openAccount()
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QStringLiteral("/account_set"));
        auto* page = onRoute("/account_set") ? currentPage<AccountSetPage>() : nullptr;
        if (!page || !testing_support::waitUntil([page] {
                return page->nameField()->text() == QStringLiteral("林晓") && !page->logic()->selectedPosts.isEmpty()
                    && page->departmentBox()->count() > 0 && page->isVisible();
            }))
            return nullptr;
        return page;
    }

    // Call this before cropImage, which takes its file from the registered picker.
    void pickFile(const QString& path)
    {
        Registry::instance().put<ImagePicker>(std::make_unique<FixedImagePicker>(path), {.permanent = true});
    }

    // Writes a real 8 by 8 image. The format is given explicitly, so the content is PNG whatever
    // suffix the name carries.
    QString imageFile(const QString& name) const
    {
        const QString path = storage.filePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }

    // The main window loads the profile as well, so tests compare this with an earlier count and
    // do not expect a fixed total.
    qsizetype profileLoads() const { return server.requestsTo(QStringLiteral("/app/sys/user/info")).size(); }
};

// The form's first frame holds the profile when it comes within the bound of the click; when it
// is late, the fields say so in their places (no empty form as the answer) and it cannot be saved.
TEST_F(AccountSetTest, TheFirstFrameShowsTheProfileOrSaysItIsLoading)
{
    ASSERT_NE(openMainWindow(), nullptr);
    ManualTimers timers;
    const QString profile = QStringLiteral("/app/sys/user/info");
    struct Case {
        const char* what;
        bool late;
        QStringList first; // name, its placeholder, department, posts, save enabled
    };
    for (const Case& c : {Case{"in time", false, {"林晓", "请输入您的姓名", "产品研发部", "项目经理", "save"}},
             Case{"late", true, {"", "加载中...", "加载中...", "加载中...", ""}}}) {
        SCOPED_TRACE(c.what);
        // Only the profile is held. Departments and posts may answer, and their places must still
        // say that they are loading.
        if (c.late)
            server.hold(profile);
        const qsizetype loads = profileLoads();
        Router::instance().toNamed(QStringLiteral("/account_set"));
        auto* page = currentPage<AccountSetPage>();
        ASSERT_NE(page, nullptr);
        // A combo box without a current item has an empty currentText, so its placeholder is read
        // instead; that is the text the user sees.
        testing_support::FirstPaint first(page, [page] {
            QComboBox* department = page->departmentBox();
            return QStringList{page->nameField()->text(), page->nameField()->placeholderText(),
                department->currentIndex() < 0 ? department->placeholderText() : department->currentText(),
                page->postsLabel()->text(), page->saveButton()->isEnabled() ? "save" : ""};
        });
        if (c.late) {
            // Time moves on only after the held request has reached the server, so the wait runs
            // out while the profile is really outstanding.
            ASSERT_TRUE(testing_support::waitUntil([&] { return profileLoads() > loads; }));
            timers.advance(framework::kFirstFrameWaitMs);
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return first.painted; }));
        EXPECT_EQ(first.seen, c.first);
        if (c.late)
            server.release(profile);
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return page->nameField()->text() == QStringLiteral("林晓") && page->saveButton()->isEnabled(); }));
        Router::instance().back();
        ASSERT_TRUE(onRoute("/app_main"));
    }
}

TEST_F(AccountSetTest, TheSaveSendsTheFormAndThenTheImProfile)
{
    AccountSetPage* page = openAccount();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->departmentBox()->currentText(), QStringLiteral("产品研发部"));
    EXPECT_EQ(page->postsLabel()->text(), QStringLiteral("项目经理"));
    // With the old name selected, typing replaces it instead of adding to it.
    page->nameField()->selectAll();
    QTest::keyClicks(page->nameField(), QStringLiteral("Lin Xiao"));
    // Emits the signal a user's choice would send; setting the index from code does not emit it.
    // Item 2 is the department with id 12, as the saved body shows.
    page->departmentBox()->activated(2);
    page->logic()->remark = QStringLiteral("数据分析");
    const qsizetype loads = profileLoads();
    page->saveButton()->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("修改中..."));
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().text() == QStringLiteral("更改成功"); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/sys/user/user_edit")).constLast().json(),
        Json::parse(R"({"name":"Lin Xiao","avatar":"","dept_id":12,"post_id":"3","remark":"数据分析"})"));
    // The IM profile has the new name, and the page loads the profile again.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return im()->userInfo()->nickname == QStringLiteral("Lin Xiao") && profileLoads() == loads + 1; }));

    // Leaving reloads the profile of the main window's side bar and of the user centre.
    const qsizetype beforeBack = profileLoads();
    page->titleBar()->backButton()->click();
    ASSERT_TRUE(onRoute("/app_main"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return profileLoads() >= beforeBack + 2; }));
}

TEST_F(AccountSetTest, AnUnknownDepartmentShowsNoneAndSavesZeroAndARefusalStopsBeforeIm)
{
    // Keeps the name and post 3, which openAccount waits for, next to a department (99) and a post
    // (88) that the lists do not have.
    server.answer("GET", "/app/sys/user/info",
        devserver::Reply::envelope(Json{{"nickname", "林晓"}, {"dept_id", 99}, {"post_ids", "3,88"}}));
    server.answer("POST", "/app/sys/user/user_edit", devserver::Reply::failure(1, "保存失败"));
    AccountSetPage* page = openAccount();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->departmentBox()->currentIndex(), -1);
    const QString imName = im()->userInfo()->nickname.value_or(QString());
    page->saveButton()->click();
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().text() == QStringLiteral("保存失败"); }));
    // The unknown department is saved as 0, but the post ids go back exactly as they came, the
    // unknown 88 included.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/sys/user/user_edit")).constLast().json(),
        Json::parse(R"({"name":"林晓","avatar":"","dept_id":0,"post_id":"3,88","remark":""})"));
    // The IM profile is changed only after the server has accepted the save, so a refusal leaves
    // its name as it was.
    EXPECT_EQ(im()->userInfo()->nickname.value_or(QString()), imName);
}

TEST_F(AccountSetTest, AnImFailureShowsTheSnackbarAndDoesNotReload)
{
    AccountSetPage* page = openAccount();
    ASSERT_NE(page, nullptr);
    // Logging out makes the IM step fail while the save request before it still succeeds.
    testing_support::await(Velmora::iMManager().logout());
    const qsizetype loads = profileLoads();
    // Awaited directly rather than clicked, so the whole save, its failure included, has run
    // before the checks.
    testing_support::await(page->logic()->updateUserInfo());
    EXPECT_EQ(Overlay::instance().snackbarTitle(), QStringLiteral("错误"));
    // Only the start is compared, because the rest is the text of the error.
    EXPECT_TRUE(Overlay::instance().snackbarMessage().startsWith(QStringLiteral("修改失败：")));
    EXPECT_NE(Overlay::instance().text(), QStringLiteral("更改成功"));
    // The save has ended: a reload it made is queued or on its way.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_EQ(profileLoads(), loads);
}

TEST_F(AccountSetTest, AnAvatarIsUploadedWithThePresignedFormAndSentOnlyWithTheSave)
{
    AccountSetPage* page = openAccount();
    ASSERT_NE(page, nullptr);
    pickFile(imageFile(QStringLiteral("face.PNG")));
    page->logic()->cropImage(page);
    EXPECT_FALSE(page->saveButton()->isEnabled()); // while the upload runs
    ASSERT_TRUE(testing_support::waitUntil([&] { return !page->logic()->avatar.isEmpty(); }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return page->saveButton()->isEnabled(); }));
    // The suffix is sent without its dot and in the case of the file name: "PNG" stays in
    // capitals.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/base/minioPre")).constLast().json(),
        Json::parse(R"({"suffix":"PNG","method":"post"})"));
    const auto& uploads = server.storage().uploads();
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_TRUE(uploads.first().file().has_value());
    // The logic holds a full address once the upload is done, and the page shows it before
    // anything is saved. No user_edit request may exist yet.
    EXPECT_TRUE(page->logic()->avatar.startsWith(server.baseUrl().toString()));
    EXPECT_EQ(page->avatar()->address(), page->logic()->avatar);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/app/sys/user/user_edit")).isEmpty());
}

TEST_F(AccountSetTest, ARefusedSuffixOrAFailedUploadKeepsThePreviousAvatar)
{
    AccountSetPage* page = openAccount();
    ASSERT_NE(page, nullptr);
    // The hyphen in "p-g" gets the file refused before any request, so the file need not exist and
    // the message is there as soon as the call returns.
    page->logic()->uploadAvatar(storage.filePath(QStringLiteral("face.p-g")));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("不支持的文件类型"));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/app/base/minioPre")).isEmpty());

    // The form is still handed out as usual; it is the upload to the storage that gets the 403.
    server.storage().setAnswerStatus(403);
    page->logic()->uploadAvatar(imageFile(QStringLiteral("face.png")));
    // `uploading` must fall back to false after a failure too, or the save button would stay
    // disabled. The avatar was empty before, so keeping the previous one means that it is still
    // empty.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !page->logic()->uploading; }));
    EXPECT_TRUE(page->logic()->avatar.isEmpty());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("上传失败: 403"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return page->saveButton()->isEnabled(); }));
}
