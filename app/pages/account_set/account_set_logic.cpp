/*
 * Loads the profile, departments and posts with three coroutines that run side by side, keeps the
 * edited values in public fields and saves them on request. Each load passes its answer to an
 * apply method and then reports its end to loadEnded. The profile's post ids and the list of posts
 * come from different answers, so the selected posts are worked out only when loadCount shows that
 * both are in. An avatar upload sets uploading, and updateUserInfo does nothing while it is set. A
 * load touches the members after its wait only if a QPointer shows that the object still lives.
 */
#include "pages/account_set/account_set_logic.h"

#include "components/image_picker/image_picker.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "pages/ucenter/dismiss_loading.h"
#include "services/login_api.h"
#include "services/organisation_api.h"
#include "services/upload_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/http/answer_or_nothing.h"
#include "utils/log/logger.h"
#include "utils/upload/minio_upload_service.h"

#include <QPointer>
#include <algorithm>

namespace {

Json emptyUploadForm()
{
    return {{"url", ""},
        {"form_data",
            {{"bucket", ""}, {"key", ""}, {"policy", ""}, {"x-amz-algorithm", ""}, {"x-amz-credential", ""},
                {"x-amz-date", ""}, {"x-amz-signature", ""}}}};
}

// {"id": integer, "name": text} items; others are skipped.
template <typename Item> QList<Item> idNameItems(const Json& list)
{
    QList<Item> items;
    for (const Json& entry : list) {
        // value() throws on anything but an object, so that is tested first; an id of 3.5 or "3"
        // is skipped.
        if (!entry.is_object() || !entry.value("id", Json()).is_number_integer())
            continue;
        // A missing or non-text name does not drop the item: {"id": 7} gives id 7 with an empty
        // name.
        const Json name = entry.value("name", Json());
        items.append({entry["id"].get<qint64>(),
            name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString()});
    }
    return items;
}

void logUploadProgress(qint64 sent, qint64 total)
{
    // A total of zero or less would make the division meaningless, so nothing is logged; 512 of
    // 2048 bytes gives 25.00%.
    if (total > 0)
        logger::debug(QStringLiteral("上传进度: %1%").arg(100.0 * double(sent) / double(total), 0, 'f', 2));
}

} // namespace

AccountSetLogic::AccountSetLogic()
    : uploadConfig(emptyUploadForm())
    , m_upload(new MinioUploadService(this))
{
}

AccountSetLogic::~AccountSetLogic() = default;

void AccountSetLogic::onInit()
{
    getDepartMent();
    getUserDetail();
    getJobs();
}

void AccountSetLogic::dropUnknownDepartment()
{
    // Id 0 stands for no department. While the department list is empty nothing can be judged, so
    // id 9 stays until the list comes and becomes 0 if the list holds only 1 and 2. Both the
    // profile and the departments call this on arrival, which makes their order irrelevant.
    if (deptId != 0 && !departments.isEmpty()
        && std::none_of(departments.cbegin(), departments.cend(),
            [this](const Department& department) { return department.id == deptId; }))
        deptId = 0;
}

QCoro::Task<void> AccountSetLogic::getDepartMent()
{
    QPointer self(this);
    auto request = DepartMentAPI::getDeparMents(Json{{"key", "value"}});
    const std::optional<DeparMents> answer = co_await answerOrNothing("getDepartMent", std::move(request));
    if (!self)
        co_return;
    if (answer)
        applyDepartments(answer->list);
    loadEnded();
}

void AccountSetLogic::applyDepartments(const Json& list)
{
    if (!list.is_array() || list.empty())
        return;
    departments = idNameItems<Department>(list);
    dropUnknownDepartment();
    update();
}

QCoro::Task<void> AccountSetLogic::getUserDetail()
{
    QPointer self(this);
    auto request = LoginAPI::getUserInfo(Json{{"key", "val"}});
    const std::optional<MyUserInfoResponseModel> profile
        = co_await answerOrNothing("getUserDetail", std::move(request));
    if (!self)
        co_return;
    if (profile)
        applyProfile(*profile);
    loadEnded();
}

void AccountSetLogic::applyProfile(const MyUserInfoResponseModel& profile)
{
    ++loadCount;
    avatar = profile.avatar;
    name = profile.nickname;
    remark = profile.remark;
    deptId = profile.deptId;
    postIds = profile.postIds;
    dropUnknownDepartment();
    update();
    initJobselect();
}

QCoro::Task<void> AccountSetLogic::getJobs()
{
    QPointer self(this);
    auto request = JobsAPI::getList(Json{{"key", "value"}});
    const std::optional<JobsModel> answer = co_await answerOrNothing("getJobs", std::move(request));
    if (!self)
        co_return;
    if (answer)
        applyPosts(answer->list);
    loadEnded();
}

void AccountSetLogic::loadEnded()
{
    // Counts down from 3 and sets loaded on reaching 0. Later reloads, such as the one after a
    // save, find 0 and return, so the counter cannot go negative.
    if (m_firstLoads == 0 || --m_firstLoads > 0)
        return;
    loaded = true;
    update();
}

void AccountSetLogic::applyPosts(const Json& list)
{
    ++loadCount;
    posts = idNameItems<Post>(list.is_array() ? list : Json::array());
    update();
    initJobselect();
}

void AccountSetLogic::initJobselect()
{
    // Needs both the profile's postIds and the posts; the first of them to arrive leaves loadCount
    // at 1 and returns here.
    if (loadCount != 2)
        return;
    QList<qint64> ids;
    // With postIds "5, x,3" the ids are 5 and 3. The selection then follows the order of posts,
    // and ids without a post are left out.
    for (const QString& piece : postIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = piece.trimmed().toLongLong(&ok);
        if (ok)
            ids.append(id);
    }
    selectedPosts.clear();
    for (const Post& post : posts)
        if (ids.contains(post.id))
            selectedPosts.append(post);
    loadCount = 0;
    update();
}

void AccountSetLogic::selectPosts(const QList<Post>& chosen)
{
    selectedPosts = chosen;
    QStringList ids;
    for (const Post& post : chosen)
        ids.append(QString::number(post.id));
    // Keeps the text that the save sends in step with the selection: posts 5 and 3 give "5,3".
    postIds = ids.join(QLatin1Char(','));
    update();
}

QCoro::Task<void> AccountSetLogic::updateUserInfo()
{
    if (uploading)
        co_return;
    QPointer self(this);
    Overlay::instance().showLoading(QStringLiteral("修改中..."));
    // The fields can be edited while the request runs; the copies give the IM profile the same
    // name and avatar as the server got.
    const QString savedName = name;
    const QString savedAvatar = avatar;
    auto request
        = LoginAPI::updateUserInfo(Json{{"name", savedName.toStdString()}, {"avatar", savedAvatar.toStdString()},
            {"dept_id", deptId}, {"post_id", postIds.toStdString()}, {"remark", remark.toStdString()}});
    const std::optional<qint64> code = co_await answerOrNothing("updateUserInfo", std::move(request));
    if (!code)
        co_return;
    // The IM profile follows only what the server saved.
    if (*code != 0) {
        dismissLoading();
        co_return;
    }
    QString imFailure;
    try {
        co_await Velmora::iMManager().userManager.setSelfInfo(savedName, savedAvatar);
    } catch (const std::exception& error) {
        imFailure = QString::fromUtf8(error.what());
    }
    dismissLoading();
    if (!imFailure.isEmpty()) {
        Overlay::instance().showSnackbar(QStringLiteral("错误"), QStringLiteral("修改失败：") + imFailure);
        co_return;
    }
    Overlay::instance().showToast(QStringLiteral("更改成功"));
    if (self)
        getUserDetail();
}

void AccountSetLogic::cropImage(QWidget* parent)
{
    QString path;
    try {
        path = imagePicker().pickImage(parent);
    } catch (const std::exception& error) {
        showErrorDialog(QStringLiteral("选择图片时发生错误：") + QString::fromUtf8(error.what()));
        return;
    }
    if (!path.isEmpty())
        uploadAvatar(path);
}

// Takes the path by value, since cropImage's local text is gone while this coroutine still waits.
QCoro::Task<void> AccountSetLogic::uploadAvatar(QString path)
{
    const QString suffix = UploadAPI::fileSuffix(path);
    if (suffix.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("不支持的文件类型"));
        co_return;
    }
    QPointer self(this);
    uploading = true;
    update({kSaveId});
    auto request = UploadAPI::getMinioPreUrl(Json{{"suffix", suffix.toStdString()}, {"method", "post"}});
    const MinioPreModel form = (co_await answerOrNothing("uploadAvatar", std::move(request))).value_or(MinioPreModel());
    if (!self)
        co_return;
    // A failed request also ends here, as value_or gives an empty form; the flag is cleared so
    // that saving works again.
    if (form.url.isEmpty()) {
        uploading = false;
        update({kSaveId});
        co_return;
    }
    uploadConfig = form.toJson();
    const UploadResult result = co_await m_upload->uploadFile(path, form.form_data, logUploadProgress, form.url);
    if (!self)
        co_return;
    uploading = false;
    // Success without a url counts as a failure, and the old avatar stays.
    if (result.success && result.url)
        avatar = *result.url;
    else
        Overlay::instance().showToast(result.error.value_or(QStringLiteral("上传失败")));
    update();
    update({kSaveId});
}

void AccountSetLogic::showErrorDialog(const QString& message)
{
    Router::instance().dialog([message] {
        return showConfirm({.title = QStringLiteral("错误"), .content = message, .noCancel = true, .onConfirm = [] {
                                Router::instance().back();
                            }});
    });
}
