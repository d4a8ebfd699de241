/*
 * Shows the demo conversation as message rows in a plain scroll area, with or without long-press
 * menus, and a map page set up from route arguments. The row scene polls the history and rebuilds
 * its whole column whenever the number of messages changes, since the seed arrives bit by bit.
 * Each message is turned into a content widget, wrapped in the client's row container and paired
 * with its own menu controller. Menus open only after polling has ended, because a rebuild deletes
 * the rows and controllers they hang on.
 */
#include "chat_scenes.h"

#include "gallery_scenes.h"
#include "scene_steps.h"

#include "framework/router.h"
#include "manager/im_manager.h"
#include "models/message.h"
#include "res/str_res.h"
#include "utils/im_utils.h"
#include "widgets/chat/chat_values.h"
#include "widgets/chat/content/chat_content_views.h"
#include "widgets/chat/hint/chat_hint_text_view.h"
#include "widgets/chat/map/map_view.h"
#include "widgets/chat/menu/chat_long_press_menu.h"
#include "widgets/chat/menu/custom_popup_menu.h"
#include "widgets/chat/row/chat_item_container.h"
#include "widgets/chat/text/chat_text.h"

#include <QCoroTimer>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

using namespace velmora_common;

// The same six entries serve every row, whatever its type or sender. The last field of each entry
// is left empty, so no action is attached.
QList<MenuInfo> galleryMenuEntries()
{
    const auto entry = [](const char* icon, const QString& text) {
        return MenuInfo{QStringLiteral("assets/images/") + QLatin1String(icon), text, menuTextStyle(), {}};
    };
    return {entry("ic_menu_copy.webp", StrRes::menuCopy()), entry("ic_menu_del.webp", StrRes::menuDel()),
        entry("ic_menu_forward.webp", StrRes::menuForward()), entry("ic_menu_reply.webp", StrRes::menuReply()),
        entry("ic_menu_revoke.webp", StrRes::menuRevoke()), entry("ic_menu_multi.webp", StrRes::menuMulti())};
}

// A missing key and a value that is not a string both give an empty string; the type check keeps
// get() from throwing on a number, for example.
QString galleryText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The content view of a message and whether it sits in a bubble.
std::pair<QWidget*, bool> galleryContent(const Message& message)
{
    // A message without a type counts as 0. Where an element is missing, as in a text message
    // without textElem, the view gets an empty string rather than reading an absent value.
    switch (message.contentType.value_or(0)) {
    case MessageType::text:
        return {new ChatText(
                    message.textElem ? message.textElem->content.value_or(QString()) : QString(), std::nullopt, {}),
            true};
    case MessageType::atText:
        return {new ChatText(message.atTextElem ? message.atTextElem->text.value_or(QString()) : QString(),
                    std::nullopt, IMUtils::getAtMapping(message, {})),
            true};
    case MessageType::merger:
        return {new ChatMergeMsgView(message), true};
    case MessageType::card:
        return {new ChatCardView(message), false};
    case MessageType::location:
        return {new ChatLocationView(message), false};
    case MessageType::custom:
        // Only a custom message that parses and has viewType 901 becomes a call row. Others leave
        // the switch and end in the bracketed "unsupported" text, as unknown types do.
        if (const auto custom = IMUtils::parseCustomMessage(message); custom && custom->value("viewType", 0) == 901)
            return {new ChatCallItemView(galleryText(*custom, "content"), galleryText(*custom, "type")), true};
        break;
    default:
        break;
    }
    return {new ChatText(u'[' + StrRes::unsupportedMessage() + u']', std::nullopt, {}), true};
}

// The messages of one conversation as rows: hint lines in the middle, messages in their row
// container; `openMenus` opens the long-press menu of the first and of the last message row.
class GalleryChatRows : public QScrollArea {
public:
    GalleryChatRows(QString conversationID, bool openMenus)
        : m_conversationID(std::move(conversationID))
        , m_openMenus(openMenus)
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        // Not awaited: the coroutine carries on from the event loop after the constructor has
        // returned.
        load();
    }

private:
    QCoro::Task<void> load()
    {
        // Held in the coroutine's frame until load() ends in whichever way, so it covers the
        // opening of the menus too.
        const PendingStep loading;
        QPointer<GalleryChatRows> self(this);
        // The seed arrives on a thread of the core's own: read until the list stops growing.
        qsizetype previous = -1;
        // At most 40 reads with 400 ms between them, so about 16 s of waiting. An empty history
        // uses up all the rounds, as two empty reads do not count as settled.
        for (int round = 0; round < 40; ++round) {
            AdvancedMessage page;
            try {
                page = co_await Velmora::iMManager().messageManager.getAdvancedHistoryMessageList(
                    m_conversationID, std::nullopt, 60);
            } catch (const std::exception& failure) {
                fprintf(stderr, "gallery: history of %s: %s\n", qUtf8Printable(m_conversationID), failure.what());
            }
            if (!self)
                co_return;
            // The page is new in each round, so a read that failed counts as an empty list.
            QList<Message> messages = page.messageList.value_or(QList<Message>{});
            if (messages.size() == previous && previous > 0)
                break;
            // Rebuilds only on a change. With sizes 0, 12, 20, 20 the column is built three times,
            // the first time empty because `previous` starts at -1, and the fourth read ends the
            // loop.
            if (messages.size() != previous) {
                try {
                    build(IMUtils::calChatTimeInterval(messages));
                } catch (const std::exception& failure) {
                    fprintf(stderr, "gallery: build: %s\n", failure.what());
                }
            }
            previous = messages.size();
            co_await QCoro::sleepFor(std::chrono::milliseconds(400));
            if (!self)
                co_return;
        }
        // Has to wait for the last build(): an earlier menu would lose its controller when the
        // column is replaced.
        if (m_openMenus)
            openMenus();
    }

    // The first row's menu opens below it; the menu of the lowest row wholly in sight in the
    // lower half opens above it.
    void openMenus()
    {
        // first() must not be called on an empty list, and a conversation made up of notices alone
        // leaves no rows here.
        if (m_rows.isEmpty())
            return;
        m_rows.first().first->showMenu();
        const QRect sight = viewport()->rect();
        // Goes from the lowest row upwards and stops at the first that fits. The first row is
        // passed over because its menu is already open, so a single row gets just one menu.
        for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
            if (!it->second || it == m_rows.rend() - 1)
                continue;
            // Rows are positioned in the column, so they are mapped into the viewport to be
            // compared with what is in sight.
            const QRect row(it->second->mapTo(viewport(), QPoint(0, 0)), it->second->size());
            // In a viewport 800 high, a row at y 700 and 120 high sticks out below and is passed
            // over; one at y 500 and 80 high ends at 579, below the middle at 400, and is taken.
            if (sight.contains(row) && row.bottom() > sight.height() / 2) {
                it->first->showMenu();
                break;
            }
        }
    }

    // Makes a complete new column each time instead of adding to the old one, so no row is
    // duplicated when a later read returns the earlier messages again.
    void build(const QList<Message>& messages)
    {
        const QString self = Velmora::iMManager().userID();
        auto* column = new QWidget;
        column->setAutoFillBackground(true);
        QPalette palette = column->palette();
        palette.setColor(QPalette::Window, QColor(0xFFF4F5F7));
        column->setPalette(palette);
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(16);
        // The old entries belong to the column that setWidget() is about to delete.
        m_rows.clear();
        for (const Message& message : messages) {
            const qint64 type = message.contentType.value_or(0);
            // Types from noticeBegin upwards are notices: they become a centred hint line, or
            // nothing for the hidden one. They do not enter m_rows, so openMenus() cannot pick
            // them.
            if (type >= MessageType::noticeBegin) {
                if (type != MessageType::groupHiddenNotification)
                    layout->addWidget(new ChatHintTextView(message, self), 0, Qt::AlignHCenter);
                continue;
            }
            // A child of the column, so it is deleted along with the rows when the next build
            // replaces them.
            auto* controller = new CustomPopupMenuController(column);
            const auto [content, bubble] = galleryContent(message);
            const bool own = message.sendID == self;
            const qint64 sent = message.sendTime.value_or(0);
            ChatItemContainerInputs inputs;
            inputs.peerNickname = message.senderNickname;
            inputs.peerFaceUrl = message.senderFaceUrl;
            inputs.ownNickname = Velmora::iMManager().userInfo().nickname;
            inputs.ownFaceUrl = Velmora::iMManager().userInfo().faceURL;
            // The separate time line appears only for flagged messages, while the short HH:mm time
            // is set for each row.
            if (message.exMap.value("showTime", false))
                inputs.timelineText = IMUtils::getChatTimeline(sent);
            inputs.timeText = IMUtils::getChatTimeline(sent, QStringLiteral("HH:mm"));
            inputs.withBubble = bubble;
            inputs.isISend = own;
            inputs.popupController = controller;
            // The builder keeps a plain pointer to the controller; that holds because both the
            // controller and the row belong to this column.
            inputs.menuBuilder = [controller] {
                return new ChatLongPressMenu(controller, galleryMenuEntries(), PopMenuStyle::rowStyle());
            };
            auto* row = new ChatItemContainer(inputs, content);
            layout->addWidget(row);
            m_rows.append({controller, row});
        }
        // Keeps the rows at the top when they do not fill the height.
        layout->addStretch();
        // The scroll area takes ownership of the new column and deletes the previous one.
        setWidget(column);
        // Put off to the event loop because the scroll range is not yet that of the new column
        // here. The menu scene goes to the top, where the first row is; the other goes to the
        // newest message. With `this` as context the call is dropped if the page is gone.
        QTimer::singleShot(
            0, this, [this] { verticalScrollBar()->setValue(m_openMenus ? 0 : verticalScrollBar()->maximum()); });
    }

    QString m_conversationID;
    bool m_openMenus;
    // One pair per message row, oldest first as read. The guarded pointers turn null when a column
    // is deleted.
    QList<std::pair<QPointer<CustomPopupMenuController>, QPointer<QWidget>>> m_rows;
};

QString galleryConversation()
{
    return Router::instance()
        .arguments()
        .value(QStringLiteral("conversationID"), QStringLiteral("sg_demo-3102"))
        .toString();
}

} // namespace

std::vector<RouteEntry> chatScenes()
{
    return {
        galleryRoute(
            QStringLiteral("/gallery/chat_rows"), [] { return new GalleryChatRows(galleryConversation(), false); }),
        galleryRoute(
            QStringLiteral("/gallery/chat_menu"), [] { return new GalleryChatRows(galleryConversation(), true); }),
        galleryRoute(QStringLiteral("/gallery/map_view"),
            [] {
                // Each argument falls back on its own, so a route may override just the title and
                // keep the default position. A coordinate that cannot be converted to a number
                // becomes 0.
                const QVariantMap args = Router::instance().arguments();
                return new MapView({.latitude = args.value(QStringLiteral("latitude"), 31.2036).toDouble(),
                    .longitude = args.value(QStringLiteral("longitude"), 121.5908).toDouble(),
                    .title = args.value(QStringLiteral("title"), QStringLiteral("张江高科技园区")).toString(),
                    .detail
                    = args.value(QStringLiteral("detail"), QStringLiteral("上海市浦东新区博云路 2 号")).toString(),
                    .pickMode = args.value(QStringLiteral("pickMode"), false).toBool()});
            }),
    };
}
