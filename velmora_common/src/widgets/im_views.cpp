/*
 * Entry points that hand a text to Overlay and row lists to Router, keeping no state between
 * calls. Both sheets pass Router a factory lambda that builds a BottomSheetView; the factory holds
 * the caller's callback, and each row's action takes its own copy. The call sheet is awaited until
 * it closes, while the download sheet is started and left to run.
 */
#include "widgets/im_views.h"

#include "config/permissions.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "res/str_res.h"
#include "widgets/bottom_sheet_view.h"

namespace velmora_common {

void IMViews::showToast(const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    Overlay::instance().showToast(text);
}

QCoro::Task<void> IMViews::velmoraCallSheet(std::function<void(int)> onTap)
{
    DialogOptions options;
    // 0.54 of 255 is 137.7, which rounds to an alpha of 138.
    options.barrierColor = QColor(0, 0, 0, qRound(255 * 0.54));
    auto shown = Router::instance().bottomSheet(
        [onTap = std::move(onTap)] {
            // Turns a row number into that row's action. The action copies onTap because it is
            // used after the factory has returned, and an empty onTap is skipped.
            const auto call = [onTap](int type) {
                return [onTap, type] {
                    if (onTap)
                        onTap(type);
                };
            };
            return new BottomSheetView(
                {
                    {StrRes::callVoice(), QStringLiteral("assets/images/ic_call_voice.webp"), call(0), std::nullopt,
                        Qt::AlignLeft},
                    {StrRes::callVideo(), QStringLiteral("assets/images/ic_call_video.webp"), call(1), std::nullopt,
                        Qt::AlignLeft},
                },
                Qt::AlignLeft);
        },
        options);
    co_await shown;
}

void IMViews::openDownloadSheet(std::function<void()> onDownload)
{
    DialogOptions options;
    options.barrierColor = Qt::transparent;
    auto shown = Router::instance().bottomSheet(
        [onDownload = std::move(onDownload)] {
            return new BottomSheetView(
                {{StrRes::download(), std::nullopt, [onDownload] { Permissions::storage(onDownload); }, std::nullopt,
                    Qt::AlignHCenter}},
                Qt::AlignHCenter);
        },
        options);
}

} // namespace velmora_common
