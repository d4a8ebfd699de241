/*
 * Puts the client's own chat widgets on demo data behind gallery routes, each in a fixed state.
 * The history scene polls the conversation in a coroutine, dresses one picture message as an
 * upload and only then fills the model; its rows hold pointers to streams that the page owns. The
 * picture preview and the video player are opened by the client's own calls rather than returned
 * as widgets, so a blank page triggers them once it is visible and a second wait follows until
 * they are ready. Options such as the conversation or the panel come from the router's arguments
 * at the moment a scene is built.
 */
#include "chat_media_scenes.h"

#include "gallery_scenes.h"
#include "scene_steps.h"

#include "common/config/server_address.h"
#include "framework/router.h"
#include "framework/subject.h"
#include "manager/im_manager.h"
#include "models/message.h"
#include "utils/im_utils.h"
#include "widgets/chat/chat_item_view.h"
#include "widgets/chat/chat_list_view.h"
#include "widgets/chat/chat_message_model.h"
#include "widgets/chat/chat_progress_view.h"
#include "widgets/chat/chat_tool_box.h"
#include "widgets/chat/emoji/chat_emoji_view.h"
#include "widgets/chat/input/chat_input_box.h"
#include "widgets/video_player/custom_player_controls.h"

#include <QApplication>
#include <QCoroTimer>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace {

using namespace velmora_common;

QString mediaSceneConversation()
{
    return Router::instance()
        .arguments()
        .value(QStringLiteral("conversationID"), QStringLiteral("sg_demo-3102"))
        .toString();
}

// Follows whichever server address is current when the scene opens; `name` is appended as it
// stands, without escaping.
QString demoMediaUrl(const QString& name)
{
    return ServerAddress::current().base().toString() + QStringLiteral("/demo_media/") + name;
}

// The demo group's history in the client's own list and rows, scrolled to the newest. The newest
// own picture is shown as still uploading from a local copy (its overlay at 45%); the seed's own
// file message failed to send.
class GalleryMediaRows : public QWidget {
public:
    GalleryMediaRows()
    {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0xFFF4F5F7));
        setPalette(palette);
        // Being a child, the list would otherwise be deleted by the base class destructor, after
        // m_model and the streams are already gone; hence the explicit delete in the destructor.
        // The row builder captures `this`, which is one more reason for the list to go first.
        m_list = new ChatListView(
            &m_model, [this](const Message& message, int) { return buildRow(message); }, [] { return noOlderPage(); },
            [] {}, this);
        // Lets the page's grey show through behind the rows.
        m_list->viewport()->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_list);
        // The returned task is dropped, not awaited: the coroutine runs up to its first suspension
        // here and goes on from the event loop, possibly longer than this widget lives.
        load(mediaSceneConversation());
    }
    // The rows go before the model and the streams they use.
    ~GalleryMediaRows() override { delete m_list; }

private:
    // Finishes at once with false, so the list gets nothing from here beyond what load() put into
    // the model.
    static QCoro::Task<bool> noOlderPage() { co_return false; }

    QWidget* buildRow(const Message& message)
    {
        ChatItemViewInputs inputs;
        inputs.message = message;
        inputs.selfUserID = Velmora::iMManager().userID();
        inputs.ownNickname = Velmora::iMManager().userInfo().nickname;
        inputs.ownFaceUrl = Velmora::iMManager().userInfo().faceURL;
        inputs.showPeerNickname = true;
        // Both streams are passed by address, so a row must not outlive this page.
        inputs.sendProgressStream = &m_progress;
        inputs.sendStatusStream = &m_status;
        // Rows without the flag in exMap get no time line at all; a flagged message without a send
        // time is formatted as time 0.
        if (message.exMap.value("showTime", false))
            inputs.timelineText = IMUtils::getChatTimeline(message.sendTime.value_or(0));
        inputs.onLocalNotes = [this](const Message& noted) { m_model.keepLocalNotes(noted); };
        return new ChatItemView(std::move(inputs));
    }

    // The ID is taken by value because the coroutine still reads it after suspending, when a
    // reference to the caller's temporary would dangle.
    QCoro::Task<void> load(QString conversationID)
    {
        // Lives in the coroutine's frame, so it spans all reads and sleeps and ends on each way
        // out, the early returns included.
        const PendingStep loading;
        // Turns null when the page is deleted. It has to be tested after each co_await before a
        // member is touched.
        QPointer<GalleryMediaRows> self(this);
        // The seed arrives on a thread of the core's own: read until the list stops growing.
        qsizetype previous = -1;
        // Declared outside the loop, so a read that throws leaves the previous page in place
        // instead of an empty one.
        QList<Message> messages;
        // Bounds the wait: 40 rounds with 400 ms between them make 16 s of sleep at most, plus the
        // reads themselves.
        for (int round = 0; round < 40; ++round) {
            try {
                AdvancedMessage page = co_await Velmora::iMManager().messageManager.getAdvancedHistoryMessageList(
                    conversationID, std::nullopt, 60);
                messages = page.messageList.value_or(QList<Message>{});
            } catch (const std::exception& failure) {
                fprintf(stderr, "gallery: history of %s: %s\n", qUtf8Printable(conversationID), failure.what());
            }
            if (!self)
                co_return;
            // Two equal non-empty sizes in a row end the loop. With sizes 0, 0, 12, 20, 20 the
            // second read does not stop it, because an empty history may just not have arrived
            // yet; the fifth does.
            if (messages.size() == previous && previous > 0)
                break;
            previous = messages.size();
            co_await QCoro::sleepFor(std::chrono::milliseconds(400));
            if (!self)
                co_return;
        }
        // The upload is set up before the model gets the list, so the row is built with the local
        // path and status already in place.
        showUploading(messages);
        m_model.reset(IMUtils::calChatTimeInterval(messages));
    }

    // Searches from the newest message back and changes only the first picture of the user's own
    // that has a picture element. Without such a message the list stays as it was.
    void showUploading(QList<Message>& messages)
    {
        const QString self = Velmora::iMManager().userID();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            if (it->contentType != MessageType::picture || it->sendID != self || !it->pictureElem)
                continue;
            // The bundled picture is copied out of the resources so that sourcePath names a real
            // file on disk. The directory is new for each page, so the copy, which does not
            // overwrite, finds no older file in its way.
            const QString local = m_files.filePath(QStringLiteral("warehouse_chart.png"));
            QFile::copy(QStringLiteral(":/demo_media/warehouse_chart.png"), local);
            it->pictureElem->sourcePath = local;
            it->status = 1;
            // The progress is tied to its row by the message's client ID.
            m_progress.add({it->clientMsgID.value_or(QString()), 45});
            return;
        }
    }

    ChatMessageModel m_model;
    ChatListView* m_list = nullptr;
    ProgressStream m_progress;
    PublishSubject<MsgStreamEv<bool>> m_status;
    // Deletes the directory and the copied picture when the page goes.
    QTemporaryDir m_files;
};

// The input box at the foot of an empty page, replying to a message, with a draft and a panel
// open: `panel` "emoji" (default) or "toolbox".
QWidget* galleryInputBox()
{
    // Any value other than "toolbox" ends up with the emoji panel.
    const QString panel
        = Router::instance().arguments().value(QStringLiteral("panel"), QStringLiteral("emoji")).toString();
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(0xFFF4F5F7));
    page->setPalette(palette);
    ChatInputBoxInputs inputs;
    // Real panels with inert actions: sending, the AI button and clearing the quote do nothing
    // here, so the scene keeps its state.
    inputs.toolbox = [] { return new ChatToolBox({}); };
    inputs.emojiView = [](QTextEdit* field) { return new ChatEmojiView(field); };
    inputs.onSend = [](const QString&) {};
    inputs.onTapAi = [](const QString&) {};
    inputs.onClearQuote = [] {};
    auto* box = new ChatInputBox(std::move(inputs));
    box->setQuoteText(QStringLiteral("周航：大家好，方案目录初稿已经整理好，仓储和物流两章还缺数据"));
    box->textField()->setPlainText(QStringLiteral("好的，我今天补上仓储部分 👍"));
    if (panel == QLatin1String("toolbox"))
        box->toggleToolbox();
    else
        box->onTapEmoji();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free height and pushes the box to the bottom edge.
    column->addStretch();
    column->addWidget(box);
    return page;
}

// An empty page that opens a viewer of the client once it is shown (the viewer goes over it),
// then waits until `shown` holds.
QWidget* openerPage(
    std::function<void()> open, std::function<bool()> shown = [] { return true; })
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    // The factory only builds the page and the router shows it later, so the step is retried until
    // the page is visible. It returns true right after open(), which therefore runs once.
    runUntil(page, [page, open = std::move(open), shown = std::move(shown)] {
        if (!page->isVisible())
            return false;
        open();
        // Started before the outer step reports that it is done, and on the application rather
        // than on the page.
        runUntil(qApp, shown);
        return true;
    });
    return page;
}

// The video player's controls wholly in, as they show a moment after the video started (its page
// and its bar fade in; the bar fades out again while it plays).
bool playerControlsIn()
{
    // The lookup goes by the qualified class name, and the static_cast below relies on that name
    // matching the type.
    const QList<QWidget*> players = shownWidgets(QStringLiteral("velmora_common::CustomPlayerControls"));
    if (players.isEmpty() || static_cast<velmora_common::CustomPlayerControls*>(players.first())->controlsHidden())
        return false;
    // An opacity effect on a parent fades the controls as well, so the check covers the widgets
    // inside the controls and the whole chain of parents above them.
    QList<QWidget*> drawn = players.first()->findChildren<QWidget*>();
    for (QWidget* up = players.first(); up; up = up->parentWidget())
        drawn.append(up);
    // A single enabled effect below full opacity is enough to wait on: with the page at 1 and the
    // bar at 0.6 the answer is false. A disabled effect draws nothing and does not count.
    return std::none_of(drawn.begin(), drawn.end(), [](const QWidget* widget) {
        const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
        return effect && effect->isEnabled() && effect->opacity() < 1;
    });
}

} // namespace

std::vector<RouteEntry> chatMediaScenes()
{
    return {
        galleryRoute(QStringLiteral("/gallery/chat_rows_media"), [] { return new GalleryMediaRows; }),
        galleryRoute(QStringLiteral("/gallery/chat_input_box"), galleryInputBox),
        galleryRoute(QStringLiteral("/gallery/picture_preview"),
            [] {
                return openerPage([] {
                    auto opened = IMUtils::previewUrlPicture({demoMediaUrl(QStringLiteral("warehouse_chart.png")),
                                                                 demoMediaUrl(QStringLiteral("site_visit_cover.jpg"))},
                        0);
                    Q_UNUSED(opened);
                });
            }),
        galleryRoute(QStringLiteral("/gallery/video_player"),
            [] {
                return openerPage(
                    [] {
                        // Built by hand with just the fields set here, so the scene does not
                        // depend on the history having loaded.
                        Message message;
                        message.clientMsgID = QStringLiteral("gallery-video");
                        message.contentType = MessageType::video;
                        message.sendID = QStringLiteral("10004");
                        message.videoElem = VideoElem{};
                        message.videoElem->videoUrl = demoMediaUrl(QStringLiteral("site_visit.mp4"));
                        message.videoElem->snapshotUrl = demoMediaUrl(QStringLiteral("site_visit_cover.jpg"));
                        auto opened = IMUtils::openVideo(message);
                        Q_UNUSED(opened);
                    },
                    playerControlsIn);
            }),
    };
}
