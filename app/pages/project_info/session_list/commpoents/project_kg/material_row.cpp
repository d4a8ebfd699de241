/*
 * Turns a stored record back into a chat message and wraps its view in an incoming bubble. The
 * record's content is decoded first, and its message type then picks the view. A file card also
 * gets an event filter that takes over its mouse release, so the address is opened through
 * SafeLink.
 */
#include "pages/project_info/session_list/commpoents/project_kg/material_row.h"

#include "components/markdown_editor/safe_link.h"
#include "models/message.h"
#include "models/message_types.h"
#include "utils/json_fields.h"
#include "widgets/chat/chat_file_view.h"
#include "widgets/chat/row/chat_bubble.h"
#include "widgets/chat/text/chat_text.h"

#include <QMouseEvent>

namespace material_row {

namespace {

// Takes the file card's click: the address goes through SafeLink instead of the card's launcher.
class SafeFileCardClick : public QObject {
public:
    SafeFileCardClick(QString url, QObject* parent)
        : QObject(parent)
        , m_url(std::move(url))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* card = qobject_cast<QWidget*>(watched);
        // Acts on a left release inside the card, so dragging off it before letting go opens
        // nothing. On a card 200 wide, x 199 is inside and 200 is outside.
        if (mouse->button() == Qt::LeftButton && card && card->rect().contains(mouse->position().toPoint()))
            SafeLink::open(m_url);
        // Swallows the other releases too, so the card's own handler does not see them.
        return true;
    }

private:
    QString m_url;
};

std::optional<Message> recordMessage(const ProjectKgModel& record)
{
    // Absent content, text that is not a JSON object and a message that fails to decode all give
    // nullopt, so one bad record costs its own row and not the list.
    if (!record.content)
        return std::nullopt;
    const auto decoded = tryParseOutsideJson(record.content->toStdString());
    if (!decoded || !decoded->is_object())
        return std::nullopt;
    try {
        return Message::fromJson(*decoded);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

QWidget* bubble(
    const ProjectKgModel& record, std::optional<QColor> textColor, std::optional<QColor> bubbleColor, QWidget* parent)
{
    using namespace velmora_common;
    const std::optional<Message> message = recordMessage(record);
    if (!message)
        return nullptr;
    QWidget* content = nullptr;
    if (message->contentType == MessageType::text) {
        // A text message without its text element still gets a bubble, with empty text.
        const QString text = message->textElem ? message->textElem->content.value_or(QString()) : QString();
        std::optional<TextStyle> style;
        if (textColor)
            style = TextStyle{*textColor};
        content = new ChatText(text, style, {});
    } else if (message->contentType == MessageType::file) {
        auto* card = new ChatFileView(*message);
        const QString url = message->fileElem ? message->fileElem->sourceUrl.value_or(QString()) : QString();
        // The card is the filter's parent, so the filter lives as long as the card it watches.
        card->installEventFilter(new SafeFileCardClick(url, card));
        content = card;
    } else {
        // No view has been created at this point, so nothing is left to free.
        return nullptr;
    }
    return new ChatBubble(content, BubbleType::receiver, bubbleColor, Qt::AlignLeft, parent);
}

} // namespace material_row
