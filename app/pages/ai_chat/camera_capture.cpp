#include "pages/ai_chat/camera_capture.h"

#include "framework/registry.h"
#include "widgets/im_views.h"

#include <QCameraDevice>
#include <QMediaDevices>

ICameraCapture& ICameraCapture::current()
{
    if (auto* registered = Registry::instance().find<ICameraCapture>())
        return *registered;
    static ICameraCapture systemCamera;
    return systemCamera;
}

QCoro::Task<std::optional<QString>> ICameraCapture::capture()
{
    if (QMediaDevices::videoInputs().isEmpty()) {
        velmora_common::IMViews::showToast(QStringLiteral("未检测到可用的摄像头"));
        co_return std::nullopt;
    }
    velmora_common::IMViews::showToast(QStringLiteral("暂不支持在电脑上拍摄"));
    co_return std::nullopt;
}
