/*
 * Runs one camera dialog and turns its outcome into an optional file path. capture() first checks
 * that a camera exists, then awaits a dialog holding a CameraView; the view's three signals close
 * that dialog through Router::back(), and the captured one hands the path along as the dialog's
 * result.
 */
#include "pages/ai_chat/camera_capture.h"

#include "framework/registry.h"
#include "framework/router.h"
#include "pages/ai_chat/camera_view.h"
#include "utils/media/media_library.h"
#include "utils/private_files.h"
#include "widgets/im_views.h"

namespace {

// Built outside the coroutine (GCC 12 cannot keep brace-initialised options in a coroutine frame).
DialogOptions cameraDialogOptions()
{
    return {.name = QStringLiteral("camera_capture"), .barrierDismissible = false};
}

} // namespace

ICameraCapture& ICameraCapture::current()
{
    if (auto* registered = Registry::instance().find<ICameraCapture>())
        return *registered;
    // Created on the first call that finds nothing registered. The Registry is asked again on
    // every call, so an instance registered later still takes precedence.
    static ICameraCapture systemCamera;
    return systemCamera;
}

QCoro::Task<std::optional<QString>> ICameraCapture::capture()
{
    if (!velmora_common::hasCamera()) {
        velmora_common::IMViews::showToast(QStringLiteral("未检测到可用的摄像头"));
        co_return std::nullopt;
    }
    const QString folder = velmora_common::PrivateFiles::appDataDir() + QStringLiteral("/camera");
    const QVariant result = co_await Router::instance().dialog(
        [folder] {
            // A camera was found, so the media library is loaded.
            auto* view = new CameraView(velmora_common::mediaLibrary()->camera(true), folder);
            QObject::connect(
                view, &CameraView::captured, view, [](const QString& path) { Router::instance().back(path); });
            QObject::connect(view, &CameraView::cancelled, view, [] { Router::instance().back(); });
            QObject::connect(view, &CameraView::failed, view, [](const QString& reason) {
                Router::instance().back();
                velmora_common::IMViews::showToast(QStringLiteral("拍摄失败：") + reason);
            });
            return view;
        },
        cameraDialogOptions());
    // Cancelling and failing both close the dialog without a path and so both end here; the caller
    // cannot tell them apart.
    if (!result.isValid() || result.toString().isEmpty())
        co_return std::nullopt;
    co_return result.toString();
}
