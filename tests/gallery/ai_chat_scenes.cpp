/*
 * Provides a gallery route that shows a placeholder page and then replaces it with the real
 * conversation page. A zero timer starts a coroutine that fetches the conversation, opens
 * "/ai_chat" and finds that page's controller through the latest chat tag. Depending on the "show"
 * argument, it then hands over sample files or waits for a task record whose review form it can
 * open.
 */
#include "ai_chat_scenes.h"

#include "gallery_scenes.h"
#include "scene_steps.h"

#include "config/get_tags.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "pages/ai_chat/chat_message_item.h"

#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

namespace {

// Two small files in the gallery's private data folder, for the drop panel.
QStringList galleryDropFiles()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    QStringList files;
    for (const char* name : {"能耗周报.docx", "园区电表清单.xlsx"}) {
        // The full path is listed even if the file can't be opened; WriteOnly truncates, so a
        // repeated run leaves the same four bytes.
        files.append(folder + u'/' + QString::fromUtf8(name));
        QFile file(files.back());
        if (file.open(QIODevice::WriteOnly))
            file.write("demo");
    }
    return files;
}

// Opens "/ai_chat" on the conversation the arguments name, then shows the extra the scene asks for.
QCoro::Task<void> openGalleryChat(QVariantMap args)
{
    // Lives in the coroutine frame, so it lasts across every co_await and ends on whichever path
    // leaves the function.
    const PendingStep opening;
    try {
        const qint64 sessionType = args.value(QStringLiteral("sessionType"), 1).toLongLong();
        const QString source = args.value(QStringLiteral("sourceID"), QStringLiteral("10005")).toString();
        const QString projectId = args.value(QStringLiteral("projectId"), QStringLiteral("3106")).toString();
        const ConversationInfo conversation
            = co_await Velmora::iMManager().conversationManager.getOneConversation(sessionType, source, projectId);
        // The tag has to exist before the route opens, because the controller is looked up below
        // under the latest tag.
        velmora_common::GetTags::createChatTag();
        Router::instance().offNamed(QStringLiteral("/ai_chat"),
            {{QStringLiteral("conversationInfo"), QVariant::fromValue(conversation)},
                {QStringLiteral("projectId"), projectId}, {QStringLiteral("page"), QStringLiteral("project_notice")}});
        auto* controller = Registry::instance().find<AiChatController>(velmora_common::GetTags::lastChatTag());
        if (!controller)
            co_return;
        const QString extra = args.value(QStringLiteral("show")).toString();
        if (extra == QStringLiteral("drop"))
            controller->getDragFile(galleryDropFiles());
        if (extra != QStringLiteral("review"))
            co_return;
        // The page may close during a sleep below; the guard then turns null and ends the loop
        // instead of leaving a dangling pointer.
        QPointer<AiChatController> guard(controller);
        // Up to 40 tries with 100 ms between them give the records about four seconds to arrive;
        // after that the scene stays open without the form.
        for (int tries = 0; tries < 40 && guard; ++tries) {
            for (const auto& record : guard->taskRecords())
                if (record.is_object() && record.contains("status") && record["status"] == 3) {
                    ChatMessageItem::showReviewForm(record);
                    co_return;
                }
            co_await QCoro::sleepFor(std::chrono::milliseconds(100));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "会话打开失败: %s\n", error.what());
    }
}

} // namespace

std::vector<RouteEntry> aiChatScenes()
{
    return {
        // {"sessionType": 1 or 3, "sourceID", "projectId", "show": "review" | "drop"}
        galleryRoute(QStringLiteral("/gallery/ai_chat"),
            [] {
                auto* page = new PlainLabel(QStringLiteral("正在打开会话…"));
                page->setAlignment(Qt::AlignCenter);
                const QVariantMap args = Router::instance().arguments();
                // Waits for the event loop so that this builder can return its page before the
                // coroutine replaces the route. With page as context, the timer does nothing if
                // the page is destroyed first.
                QTimer::singleShot(0, page, [args] { openGalleryChat(args); });
                return page;
            }),
    };
}
