/*
 * Holds the state of the feedback form and carries out its requests. A picked image goes to
 * uploadAvatar(), which fetches a pre-signed form and sends the file with it; the resulting
 * address lands in images, and submitFeedback() joins those into the request body. Both coroutines
 * test a QPointer to the logic after waiting, since it can be destroyed meanwhile, and touch no
 * member if it is gone.
 */
#include "pages/ucenter/opinion/opinion_logic.h"

#include "components/image_picker/image_picker.h"
#include "framework/overlay.h"
#include "pages/ucenter/dismiss_loading.h"
#include "services/login_api.h"
#include "services/upload_api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/upload/minio_upload_service.h"

#include <QPointer>

namespace {

void logFeedbackUpload(qint64 sent, qint64 total)
{
    // 512 of 2048 bytes logs 25.00%. A total of zero or less logs nothing, which also keeps the
    // division from zero.
    if (total > 0)
        logger::debug(QStringLiteral("上传进度: %1%").arg(100.0 * double(sent) / double(total), 0, 'f', 2));
}

} // namespace

Json feedbackBody(const char* type, const QString& content, const QStringList& images)
{
    // The images travel as one string, "a,b" for two addresses and an empty one for none.
    return {
        {"type", type}, {"content", content.toStdString()}, {"images", images.join(QLatin1Char(',')).toStdString()}};
}

// Both parameters are taken by value, so the coroutine's frame keeps them alive through the wait.
QCoro::Task<std::optional<qint64>> sendFeedback(Json body, QString busy)
{
    Overlay::instance().showLoading(busy, Overlay::Mask::Dark);
    FeedbackAnswer answer;
    try {
        answer = co_await FeedbackAPI::feedback(std::move(body));
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("feedback: ") + log_mask::text(error.what()));
        co_return std::nullopt;
    }
    dismissLoading();
    if (answer.code != 0)
        Overlay::instance().showToast(answer.msg.isEmpty() ? QStringLiteral("提交失败") : answer.msg);
    co_return answer.code;
}

OpinionLogic::OpinionLogic()
    : uploadForm{{"url", ""},
        {"form_data",
            {{"bucket", ""}, {"key", ""}, {"policy", ""}, {"x-amz-algorithm", ""}, {"x-amz-credential", ""},
                {"x-amz-date", ""}, {"x-amz-signature", ""}}}}
    , m_upload(new MinioUploadService(this))
{
}

void OpinionLogic::addImage(QWidget* parent)
{
    if (!canAddImage())
        return;
    QString path;
    try {
        path = imagePicker().pickImage(parent);
    } catch (const std::exception& error) {
        Overlay::instance().showToast(QStringLiteral("选择图片时发生错误：") + QString::fromUtf8(error.what()));
        return;
    }
    // An empty path means nothing was picked. The task is not awaited: a QCoro task starts at once
    // and runs on by itself.
    if (!path.isEmpty())
        uploadAvatar(path);
}

QCoro::Task<void> OpinionLogic::uploadAvatar(QString path)
{
    const QString suffix = UploadAPI::fileSuffix(path);
    if (suffix.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("不支持的文件类型"));
        co_return;
    }
    QPointer self(this);
    // Counted before the first wait, so canAddImage() sees this upload at once: with two images
    // held, 2 + 1 reaches the limit of three and a further pick is refused.
    ++pendingUploads;
    update();
    MinioPreModel form;
    Json formRequest{{"suffix", suffix.toStdString()}, {"method", "post"}};
    try {
        form = co_await UploadAPI::getMinioPreUrl(std::move(formRequest));
    } catch (const std::exception& error) {
        logger::debug(QStringLiteral("uploadAvatar: ") + log_mask::text(error.what()));
    }
    if (!self)
        co_return;
    // A request that threw leaves the form at its defaults, so it takes this exit together with an
    // answer without an address.
    if (form.url.isEmpty()) {
        --pendingUploads;
        update();
        co_return;
    }
    uploadForm = form.toJson();
    const UploadResult result = co_await m_upload->uploadFile(path, form.form_data, logFeedbackUpload, form.url);
    if (!self)
        co_return;
    // The running upload turns into a held image before update() is called, so watchers do not see
    // the slot as free in between. A success without an address counts as a failure.
    --pendingUploads;
    if (result.success && result.url && !result.url->isEmpty())
        images.append(*result.url);
    else
        Overlay::instance().showToast(result.error.value_or(QStringLiteral("上传失败")));
    update();
}

void OpinionLogic::removeImage(int index)
{
    if (index < 0 || index >= images.size())
        return;
    images.removeAt(index);
    update();
}

QCoro::Task<void> OpinionLogic::submitFeedback()
{
    const QString content = text.trimmed();
    if (content.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入反馈内容"));
        co_return;
    }
    logger::debug(QStringLiteral("反馈内容: ") + log_mask::text(content.toUtf8()));
    logger::debug(QStringLiteral("图片数量: ") + QString::number(images.size()));
    QPointer self(this);
    const QString busy = QStringLiteral("反馈中...");
    Json body = feedbackBody("1", content, images);
    const std::optional<qint64> code = co_await sendFeedback(std::move(body), busy);
    // An empty optional also compares unequal to 0, so a failed request and a refusal both stop
    // here and keep the text and images for another try.
    if (!self || code != 0)
        co_return;
    text.clear();
    images.clear();
    Overlay::instance().showToast(QStringLiteral("反馈成功"));
    update();
}
