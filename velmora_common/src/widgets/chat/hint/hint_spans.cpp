/*
 * Turns a notification message into the coloured pieces of its chat line. chatHintSpans() answers
 * friend-added and revoked messages directly; for the rest it parses the detail JSON and hands it
 * to groupHint(), which picks a template by type and usually builds the line in one of three
 * forms: one actor, two members, or an actor with a list. The last two fill the template first and
 * then let highlightLiterals() find the names in the result. Missing data is signalled by a throw
 * further in and becomes an empty list at the top. No state is kept between calls.
 */
#include "widgets/chat/hint/hint_spans.h"

#include "models/message.h"
#include "models/notification_records.h"
#include "res/str_res.h"
#include "utils/im_utils.h"
#include "utils/json_fields.h"

#include <QHash>

namespace velmora_common {

namespace {

// Thrown when a record lacks something the line needs; chatHintSpans() catches it, so the case
// branches below can read members without testing each one.
struct HintMissingMember { };

// The returned reference points into the caller's optional, so it is valid only while the record
// holding that optional lives.
const GroupMembersInfo& hintMember(const std::optional<GroupMembersInfo>& member)
{
    if (!member)
        throw HintMissingMember{};
    return *member;
}

// An absent list throws, but a present, empty one passes and gives a line that names only the
// actor.
const QList<GroupMembersInfo>& hintMembers(const std::optional<QList<GroupMembersInfo>>& members)
{
    if (!members)
        throw HintMissingMember{};
    return *members;
}

// A member without a userID never equals the signed-in user's id, so it is shown by nickname; a
// missing nickname gives an empty name, not an error.
QString hintShowName(const GroupMembersInfo& member, const QString& selfUserID)
{
    return member.userID == selfUserID ? StrRes::you() : member.nickname.value_or(QString());
}

// Form A: the actor's name, then the template without its placeholder.
QList<HintSpan> oneActor(const GroupMembersInfo& actor, const QString& templateText, const QString& selfUserID)
{
    // Filling the placeholder with an empty string removes it, so the name leads the line wherever
    // the template had its placeholder.
    return {{hintShowName(actor, selfUserID), true}, {StrRes::fill(templateText, {QString()}), false}};
}

// Form B: the formatted text with every occurrence of either name highlighted, the actor first.
QList<HintSpan> twoMembers(
    const QString& templateText, const QStringList& arguments, const QString& actorName, const QString& otherName)
{
    return highlightLiterals(StrRes::fill(templateText, arguments), {{actorName, actorName}, {otherName, otherName}});
}

// Form C: formatted with ids, each id then replaced by its name.
QList<HintSpan> memberList(const QString& templateText, const GroupMembersInfo& actor,
    const QList<GroupMembersInfo>& members, bool actorFirst, const QString& selfUserID)
{
    // Filling in ids rather than names keeps two members with the same nickname apart. A missing
    // id becomes an empty string, which highlightLiterals() skips.
    const QString actorID = actor.userID.value_or(QString());
    QHash<QString, QString> actorMap{{actorID, hintShowName(actor, selfUserID)}};
    QHash<QString, QString> listMap;
    QStringList ids;
    for (const GroupMembersInfo& member : members) {
        const QString id = member.userID.value_or(QString());
        ids.append(id);
        // For an id listed twice the first entry's nickname is used.
        if (!listMap.contains(id))
            listMap.insert(id, id == selfUserID ? StrRes::you() : member.nickname.value_or(QString()));
    }
    const QString joined = ids.join(QStringLiteral("、"));
    // With actor u1 and members u2 and u3, actorFirst false fills in "u2、u3" and then "u1"; the
    // separator later stays in grey.
    const QString text
        = StrRes::fill(templateText, actorFirst ? QStringList{actorID, joined} : QStringList{joined, actorID});
    QList<std::pair<QString, QString>> replacements;
    // The actor's name takes precedence if the actor is also in the list.
    for (const QString& id : QStringList{actorID} + ids)
        replacements.append({id, actorMap.value(id, listMap.value(id))});
    return highlightLiterals(text, replacements);
}

QList<HintSpan> groupHint(qint64 type, const Json& detail, const QString& selfUserID)
{
    using namespace MessageType;
    // The spans take their own strings, so they stay valid after the record passed in is gone.
    const auto actorForm = [&](const std::optional<GroupMembersInfo>& actor, const QString& templateText) {
        return oneActor(hintMember(actor), templateText, selfUserID);
    };
    switch (type) {
    case groupCreatedNotification:
        return actorForm(GroupNotification::fromJson(detail).opUser, StrRes::createGroupNtf());
    case groupInfoSetNotification:
        return actorForm(GroupNotification::fromJson(detail).opUser, StrRes::editGroupInfoNtf());
    case dismissGroupNotification:
        return actorForm(GroupNotification::fromJson(detail).opUser, StrRes::dismissGroupNtf());
    case groupInfoSetNameNotification:
        return actorForm(GroupNotification::fromJson(detail).opUser, StrRes::whoModifyGroupName());
    case memberQuitNotification:
        return actorForm(QuitGroupNotification::fromJson(detail).quitUser, StrRes::quitGroupNtf());
    case memberEnterNotification:
        return actorForm(EnterGroupNotification::fromJson(detail).entrantUser, StrRes::joinGroupNtf());
    case groupMutedNotification:
        return actorForm(MuteMemberNotification::fromJson(detail).opUser, StrRes::muteGroupNtf());
    case groupCancelMutedNotification:
        return actorForm(MuteMemberNotification::fromJson(detail).opUser, StrRes::muteCancelGroupNtf());
    case groupMemberInfoChangedNotification:
        return actorForm(GroupMemberInfoChangedNotification::fromJson(detail).opUser, StrRes::memberInfoChangedNtf());
    case groupOwnerTransferredNotification: {
        const auto record = GroupRightsTransferNoticication::fromJson(detail);
        const QString actor = hintShowName(hintMember(record.opUser), selfUserID);
        const QString owner = hintShowName(hintMember(record.newGroupOwner), selfUserID);
        // The argument list follows the template's placeholder order; the two names after it set
        // which is tried first when both match at the same place.
        return twoMembers(StrRes::transferredGroupNtf(), {actor, owner}, actor, owner);
    }
    case groupMemberMutedNotification: {
        const auto record = MuteMemberNotification::fromJson(detail);
        const QString actor = hintShowName(hintMember(record.opUser), selfUserID);
        const QString muted = hintShowName(hintMember(record.mutedUser), selfUserID);
        // The duration is dereferenced below, so a mute without one draws no line.
        if (!record.mutedSeconds)
            throw HintMissingMember{};
        return twoMembers(
            StrRes::muteMemberNtf(), {muted, actor, IMUtils::mutedTime(*record.mutedSeconds)}, actor, muted);
    }
    case groupMemberCancelMutedNotification: {
        const auto record = MuteMemberNotification::fromJson(detail);
        const QString actor = hintShowName(hintMember(record.opUser), selfUserID);
        const QString muted = hintShowName(hintMember(record.mutedUser), selfUserID);
        return twoMembers(StrRes::muteCancelMemberNtf(), {muted, actor}, actor, muted);
    }
    case memberKickedNotification: {
        const auto record = KickedGroupMemeberNotification::fromJson(detail);
        return memberList(
            StrRes::kickedGroupNtf(), hintMember(record.opUser), hintMembers(record.kickedUserList), false, selfUserID);
    }
    case memberInvitedNotification: {
        const auto record = InvitedJoinGroupNotification::fromJson(detail);
        return memberList(StrRes::invitedJoinGroupNtf(), hintMember(record.opUser), hintMembers(record.invitedUserList),
            true, selfUserID);
    }
    case burnAfterReadingNotification: {
        // A missing flag reads as switched off.
        const bool on = BurnAfterReadingNotification::fromJson(detail).isPrivate.value_or(false);
        return {{on ? StrRes::openPrivateChatNtf() : StrRes::closePrivateChatNtf(), false}};
    }
    default:
        return {};
    }
}

} // namespace

QList<HintSpan> highlightLiterals(const QString& text, const QList<std::pair<QString, QString>>& namesAndReplacements)
{
    QList<HintSpan> spans;
    qsizetype plainStart = 0;
    // The loop steps one character on a miss and past the whole name on a hit. Replacements are
    // never scanned again, so a name that happens to contain another id stays intact. For "abcab"
    // with ab→X and abc→Y the result is X, "c", X, because ab is listed first.
    for (qsizetype i = 0; i < text.size();) {
        const auto hit = std::find_if(namesAndReplacements.begin(), namesAndReplacements.end(), [&](const auto& entry) {
            // The empty check also keeps the loop moving: an empty match would advance by nothing
            // and never end.
            return !entry.first.isEmpty() && QStringView(text).mid(i).startsWith(entry.first);
        });
        if (hit == namesAndReplacements.end()) {
            ++i;
            continue;
        }
        // Two names side by side leave no plain text between them, and no empty span is added.
        if (i > plainStart)
            spans.append({text.mid(plainStart, i - plainStart), false});
        spans.append({hit->second, true});
        i += hit->first.size();
        plainStart = i;
    }
    if (plainStart < text.size())
        spans.append({text.mid(plainStart), false});
    return spans;
}

QList<HintSpan> chatHintSpans(const Message& message, const QString& selfUserID)
{
    // The two fixed kinds are settled before the detail is looked at, since their lines do not
    // need it.
    const qint64 type = message.contentType.value_or(0);
    if (type == MessageType::friendAddedNotification)
        return {{StrRes::friendAddedNtf(), false}};
    // A revoked message reads as its summary, so that no empty gap shows.
    if (type == MessageType::revokedNotification)
        return {{IMUtils::parseMsg(message, selfUserID), false}};
    if (!message.notificationElem || !message.notificationElem->detail)
        return {};
    try {
        const auto detail = tryParseOutsideJson(message.notificationElem->detail->toStdString());
        // The group records are read from a JSON object; unparsable text or another JSON value
        // draws nothing.
        if (!detail || !detail->is_object())
            return {};
        return groupHint(type, *detail, selfUserID);
    } catch (const HintMissingMember&) {
        // Only these two failures become an empty line; other exceptions pass on to the caller.
        return {};
    } catch (const JsonReadError&) {
        return {};
    }
}

} // namespace velmora_common
