// IMUtils: the full-screen previews a click on a picture or video message opens.
#include "utils/im_utils.h"

#include "framework/router.h"
#include "http/http_util.h"
#include "manager/im_manager.h"
#include "models/message.h"
#include "widgets/chat_picture_preview.h"
#include "widgets/chat_video_player_view.h"
#include "widgets/im_views.h"
#include "widgets/transparent_route.h"

namespace velmora_common {

namespace {

// Reads pictureElem and bigPicture without a check, so it is meant only for messages that passed
// the filter in parseClickEvent. A missing address becomes an empty string rather than being left
// out, which keeps the address list in step with the picture list.
QString bigPictureUrl(const Message& message)
{
    return message.pictureElem->bigPicture->url.value_or(QString());
}

// The best address a picture message has, for previewing it alone.
std::optional<QString> anyPictureUrl(const Message& message)
{
    if (!message.pictureElem)
        return std::nullopt;
    const PictureElem& elem = *message.pictureElem;
    // The order is the preference: big, then source, then snapshot. An empty address is skipped
    // just like a missing one.
    for (const auto* info : {&elem.bigPicture, &elem.sourcePicture, &elem.snapshotPicture})
        if (*info && (*info)->url && !(*info)->url->isEmpty())
            return (*info)->url;
    return std::nullopt;
}

// The signed-in IM user, or empty before a login.
QString signedInUserID()
{
    // A std::logic_error becomes an empty id, which openVideo takes as "not the sender"; other
    // exceptions pass through.
    try {
        return Velmora::iMManager().userID();
    } catch (const std::logic_error&) {
        return {};
    }
}

} // namespace

QCoro::Task<QVariant> IMUtils::previewUrlPicture(QStringList urls, int index)
{
    // With no page host there is nothing to push onto, so the task ends at once with an invalid
    // QVariant.
    if (!Router::instance().pageHost())
        co_return QVariant();
    auto shown = TransparentRoute::push([urls, index] {
        return new ChatPicturePreview(index, urls,
            [](const QString& url) { IMViews::openDownloadSheet([url] { HttpUtil::saveUrlPicture(url); }); });
    });
    co_return co_await shown;
}

QCoro::Task<QVariant> IMUtils::openVideo(Message message, QString selfUserID)
{
    if (!Router::instance().pageHost() || !message.videoElem)
        co_return QVariant();
    // Copied so that the page builder below holds its own element and does not refer back to the
    // message.
    const VideoElem video = *message.videoElem;
    // The caller's id wins; the signed-in id is only a fallback. If both are empty, the video
    // counts as received and plays from its address.
    if (selfUserID.isEmpty())
        selfUserID = signedInUserID();
    // A received video's path names a file on the sender's device: never opened here.
    const bool own = !selfUserID.isEmpty() && message.sendID == selfUserID;
    const QString path = own ? video.videoPath.value_or(QString()) : QString();
    auto shown = TransparentRoute::push([video, path] {
        return new ChatVideoPlayerView(path, video.videoUrl.value_or(QString()), true, false,
            [](const QString& url) { IMViews::openDownloadSheet([url] { HttpUtil::saveUrlVideo(url); }); });
    });
    co_return co_await shown;
}

QCoro::Task<void> IMUtils::parseClickEvent(Message message, QList<Message> messages, QString selfUserID)
{
    const qint64 type = message.contentType.value_or(0);
    if (type == MessageType::picture) {
        QList<Message> pictures;
        for (const Message& item : messages)
            if (item.contentType == MessageType::picture && item.pictureElem && item.pictureElem->bigPicture)
                pictures.append(item);
        QStringList urls;
        for (const Message& picture : pictures)
            urls.append(bigPictureUrl(picture));
        // The index counts pictures, not messages, and fits `urls` because both lists have the
        // same order and length. For text, picture A, video, picture B, a click on B gives index
        // 1.
        int index = int(pictures.indexOf(message));
        if (index < 0) {
            // Not among the list's pictures: preview this picture alone.
            const auto url = anyPictureUrl(message);
            if (!url)
                co_return;
            urls = QStringList{*url};
            index = 0;
        }
        auto previewing = previewUrlPicture(urls, index);
        co_await previewing;
    } else if (type == MessageType::video) {
        auto playing = openVideo(std::move(message), std::move(selfUserID));
        co_await playing;
    }
}

} // namespace velmora_common
