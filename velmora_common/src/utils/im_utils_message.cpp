// IMUtils: one-line summaries of messages, the contents of custom messages, mention names, the
// time-line marks of a chat and group member names.
#include "utils/im_utils.h"

#include "models/group_info.h"
#include "models/message.h"
#include "models/notification_records.h"
#include "models/revoked_info.h"
#include "res/str_res.h"
#include "utils/custom_message_type.h"
#include "utils/im_logger.h"
#include "utils/json_fields.h"

#include <stdexcept>

namespace velmora_common {

namespace {

namespace Custom = CustomMessageType;

QString bracketed(const QString& text)
{
    return QLatin1Char('[') + text + QLatin1Char(']');
}

// Turns a missing field into an exception, which lets the summary code read nested fields without
// a check at each level. The result refers into the optional passed in: when that is a temporary,
// the value must be copied within the same statement, as the return statements below do.
template <class T> const T& required(const std::optional<T>& value, const char* what)
{
    if (!value)
        throw std::invalid_argument(std::string("缺少 ") + what);
    return *value;
}

// The second record carries the fixed label given by the caller, not a real call stack.
void logFault(const std::exception& fault, const char* where)
{
    Logger::print(QStringLiteral("Exception details:\n ") + QString::fromUtf8(fault.what()));
    Logger::print(QStringLiteral("Stack trace:\n ") + QLatin1String(where));
}

// The custom element's payload: its "customType" and its inner "data" (null when absent).
struct CustomPayload {
    qint64 customType = 0;
    Json data;

    // The inner "data" as an object; throws when it is not one.
    JsonFieldReader inner() const { return JsonFieldReader(data); }
};

// The element's data is itself a JSON text, for instance
// {"customType":901,"data":{"type":"video"}}, which gives the code 901 and the inner object. The
// inner part is copied because the parsed document ends with this function. A missing element,
// text or code throws.
CustomPayload customPayload(const Message& message)
{
    const QString& text = required(required(message.customElem, "customElem").data, "customElem.data");
    const Json payload = parseOutsideJson(text.toStdString());
    const JsonFieldReader in(payload);
    const Json* data = in.value("data");
    return {required(in.integer("customType"), "customType"), data ? *data : Json()};
}

// Code 200 is not counted here, so it ends in the default branches of the callers.
bool isCallSignal(qint64 code)
{
    return code >= 201 && code <= 204;
}

// Anything but "video", a missing value included, is shown as a voice call.
QString callText(const std::optional<QString>& mediaType)
{
    return bracketed(mediaType == QStringLiteral("video") ? StrRes::callVideo() : StrRes::callVoice());
}

QString customSummary(const Message& message)
{
    const CustomPayload payload = customPayload(message);
    const qint64 code = payload.customType;
    // Signals name the medium "mediaType", while the call record in the switch names it "type".
    if (isCallSignal(code))
        return callText(payload.inner().text("mediaType"));
    switch (code) {
    case Custom::call:
        return callText(payload.inner().text("type"));
    case Custom::emoji:
        return bracketed(StrRes::emoji());
    case Custom::tagMessage: {
        const JsonFieldReader inner = payload.inner();
        // A text wins over a voice element when both are present. A text element without content
        // throws, which parseMsg turns into the unsupported text.
        if (const auto text = inner.object("textElem"))
            return required(JsonFieldReader(*text).text("content"), "textElem.content");
        if (inner.value("soundElem"))
            return bracketed(StrRes::voice());
        return bracketed(StrRes::unsupportedMessage());
    }
    case Custom::meeting:
        return bracketed(StrRes::meetingMessage());
    case Custom::blockedByFriend:
        return StrRes::blockedByFriendHint();
    case Custom::deletedByFriend:
        return StrRes::fill(StrRes::deletedByFriendHint(), {QString()});
    case Custom::removedFromGroup:
        return StrRes::removedFromGroupHint();
    case Custom::groupDisbanded:
        return StrRes::groupDisbanded();
    default:
        return bracketed(StrRes::unsupportedMessage());
    }
}

QString revokedSummary(const Message& message, const QString& selfUserID)
{
    const QString& detail = required(required(message.notificationElem, "notificationElem").detail, "detail");
    const RevokedInfo info = RevokedInfo::fromJson(parseOutsideJson(detail.toStdString()));
    // In a single chat, or when people revoke their own message, one name is enough and it comes
    // from the message itself. Otherwise somebody else revoked it in a group. If A revokes a
    // message of B, A reads "you" and B's name, B reads that A revoked your message, and others
    // read both names.
    if (message.sessionType == SessionType::single || info.revokerID == info.sourceMessageSendID) {
        const QString who
            = message.sendID == selfUserID ? StrRes::you() : required(message.senderNickname, "senderNickname");
        return who + QLatin1Char(' ') + StrRes::revokeMsg();
    }
    const QString revoker
        = info.revokerID == selfUserID ? StrRes::you() : required(info.revokerNickname, "revokerNickname");
    // Tested before the sender's nickname is demanded, so a record without that nickname still
    // works for the sender.
    if (info.sourceMessageSendID == selfUserID)
        return StrRes::fill(StrRes::aRevokeYourMsg(), {revoker});
    const QString sender = required(info.sourceMessageSenderNickname, "sourceMessageSenderNickname");
    return StrRes::fill(StrRes::aRevokeBMsg(), {revoker, sender});
}

QString summary(const Message& message, const QString& selfUserID)
{
    switch (message.contentType.value_or(0)) {
    case MessageType::text:
        return required(required(message.textElem, "textElem").content, "textElem.content");
    case MessageType::picture:
        return bracketed(StrRes::picture());
    case MessageType::voice:
        return bracketed(StrRes::voice());
    case MessageType::video:
        return bracketed(StrRes::video());
    case MessageType::file:
        return bracketed(StrRes::file());
    case MessageType::atText:
        return required(required(message.atTextElem, "atTextElem").text, "atTextElem.text");
    case MessageType::merger:
        return bracketed(StrRes::chatRecord());
    case MessageType::card:
        return bracketed(StrRes::carte());
    case MessageType::location:
        return bracketed(StrRes::location());
    case MessageType::custom:
        return customSummary(message);
    case MessageType::quote:
        // A missing quote gives an empty summary, unlike the text kinds above, which throw when
        // their element is absent.
        return message.quoteElem ? message.quoteElem->text.value_or(QString()) : QString();
    case MessageType::face:
        return bracketed(StrRes::emoji());
    case MessageType::oaNotification: {
        // The detail is a JSON text of its own and has to be parsed before the notice's text can
        // be read.
        const QString& detail = required(required(message.notificationElem, "notificationElem").detail, "detail");
        return required(OANotification::fromJson(parseOutsideJson(detail.toStdString())).text, "text");
    }
    case MessageType::revokedNotification:
        return revokedSummary(message, selfUserID);
    default:
        return bracketed(StrRes::unsupportedMessage());
    }
}

} // namespace

QString IMUtils::parseMsg(const Message& message, const QString& selfUserID)
{
    // Faults from the helpers above, such as a missing field, end here, so one malformed message
    // cannot break the caller's loop over a chat.
    try {
        QString text = summary(message, selfUserID);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return text;
    } catch (const std::exception& fault) {
        logFault(fault, "IMUtils::parseMsg");
        return bracketed(StrRes::unsupportedMessage());
    }
}

std::optional<Json> IMUtils::parseCustomMessage(const Message& message)
{
    // A message without a content type also compares unequal and gives nothing.
    if (message.contentType != MessageType::custom)
        return std::nullopt;
    try {
        const CustomPayload payload = customPayload(message);
        const qint64 code = payload.customType;
        if (isCallSignal(code)) {
            const auto mediaType = payload.inner().text("mediaType");
            // A signal is presented with the view type of a call record, so a view needs one case
            // for both. An absent medium is passed on as null, while the content falls back to the
            // voice text.
            return Json{{"viewType", Custom::call}, {"type", mediaType ? Json(mediaType->toStdString()) : Json()},
                {"content", callText(mediaType).toStdString()}};
        }
        switch (code) {
        case Custom::call: {
            const JsonFieldReader inner = payload.inner();
            const auto state = inner.text("state").value_or(QString());
            QString content;
            // Only the two hang-up states need a duration, and without one they throw; 65 seconds
            // are shown as "1:05". The other states ignore it. An unknown or missing state gives
            // nothing and is not logged.
            if (state == QLatin1String("beHangup") || state == QLatin1String("hangup"))
                content = StrRes::fill(
                    StrRes::callDuration(), {seconds2HMS(required(inner.integer("duration"), "duration"))});
            else if (state == QLatin1String("cancel"))
                content = StrRes::cancelled();
            else if (state == QLatin1String("beCanceled"))
                content = StrRes::cancelledByCaller();
            else if (state == QLatin1String("reject"))
                content = StrRes::rejected();
            else if (state == QLatin1String("beRejected"))
                content = StrRes::rejectedByCaller();
            else if (state == QLatin1String("timeout"))
                content = StrRes::callTimeout();
            else
                return std::nullopt;
            const auto type = inner.text("type");
            return Json{{"viewType", Custom::call}, {"type", type ? Json(type->toStdString()) : Json()},
                {"content", content.toStdString()}};
        }
        case Custom::emoji:
        case Custom::tagMessage:
        case Custom::meeting: {
            // Data that was absent arrives here as null and is rejected like any other value that
            // is not an object.
            if (!payload.data.is_object())
                throw std::invalid_argument("data 不是对象");
            Json view = payload.data;
            // Written into a copy of the data, replacing a "viewType" the sender may have put
            // there.
            view["viewType"] = code;
            return view;
        }
        case Custom::blockedByFriend:
        case Custom::deletedByFriend:
        case Custom::removedFromGroup:
        case Custom::groupDisbanded:
            // The code alone tells the view what to show; the data of these notices is not read.
            return Json{{"viewType", code}};
        default:
            return std::nullopt;
        }
    } catch (const std::exception& fault) {
        // The caller gets the same empty result as for an unknown code, so the log is what tells a
        // malformed message apart.
        logFault(fault, "IMUtils::parseCustomMessage");
        return std::nullopt;
    }
}

QHash<QString, QString> IMUtils::getAtMapping(const Message& message, const QHash<QString, QString>& nicknames)
{
    QHash<QString, QString> names;
    if (message.contentType != MessageType::atText || !message.atTextElem || !message.atTextElem->atUsersInfo)
        return names;
    for (const AtUserInfo& user : *message.atTextElem->atUsersInfo) {
        if (!user.atUserID)
            continue;
        const QString& id = *user.atUserID;
        // The caller's nickname comes first, even an empty one, then the name carried in the
        // message, then the bare id. When an id is mentioned twice, the later entry replaces the
        // earlier one.
        const QString name = nicknames.contains(id) ? nicknames.value(id) : user.groupNickname.value_or(id);
        names.insert(id, getAtNickname(id, name));
    }
    return names;
}

QList<Message>& IMUtils::calChatTimeInterval(QList<Message>& messages)
{
    // Without a time on the first message there is nothing to measure from, so no message is
    // marked.
    if (messages.isEmpty() || !messages.first().sendTime)
        return messages;
    // Marks are only ever set here, not cleared, so running this again on a grown list keeps the
    // earlier ones.
    messages.first().exMap["showTime"] = true;
    qint64 last = *messages.first().sendTime;
    for (qsizetype i = 1; i < messages.size(); ++i) {
        Message& message = messages[i];
        // A later message without a time throws to the caller, and the marks set so far remain.
        const qint64 sent = required(message.sendTime, "sendTime");
        // The division drops the remainder: 359999 ms count as 5 minutes and are not marked,
        // 360000 ms count as 6 and are.
        if ((sent - last) / 60000 > 5) {
            message.exMap["showTime"] = true;
            // The reference moves only with a mark. With messages at 0, 4 and 8 minutes the third
            // is measured from the first and gets marked, although each gap is just 4 minutes.
            last = sent;
        }
    }
    return messages;
}

QString IMUtils::getGroupMemberShowName(const GroupMembersInfo& member, const QString& selfUserID)
{
    // Comes first so that the user's own record needs no nickname; for other members a missing one
    // throws to the caller.
    if (member.userID == selfUserID)
        return StrRes::you();
    return required(member.nickname, "nickname");
}

} // namespace velmora_common
