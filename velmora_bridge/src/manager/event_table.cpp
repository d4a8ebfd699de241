/*
 * Routes an IM event by its name in two steps that share one static table. decodeEvent comes
 * first, on the worker, and turns the data text into a typed record held in a std::any;
 * listenEvent then finds the same row on the UI thread and passes the record to the listeners. The
 * compiler does not compare the two columns of a row: the decoder must yield exactly the type the
 * listener operation takes, or the event reaches nobody. Rows without a decoder deliver from the
 * event's own fields or pass no data at all.
 */
#include "manager/event_table.h"

#include "manager/im_manager.h"
#include "manager/velmora_listener.h"
#include "manager/velmora_manager.h"
#include "models/read_receipt_info.h"
#include "models/signaling_info.h"
#include "protocol/im_utils.h"

#include <functional>
#include <unordered_map>

namespace {

using Decode = std::any (*)(const Json& data);
using Deliver = std::function<void(const PortModel& event)>;

// The two halves are independent: a decoder with no deliverer still runs on the worker, so
// malformed data throws there even though no listener would have heard the event.
struct EventRow {
    Decode decode = nullptr; // none: the data goes on unchanged
    Deliver deliver; // none: no listener hears the event
};

// Returns a reference into `data` itself, valid only while that value is left unchanged. Data that
// is already an object, a number or null throws instead of being decoded.
const std::string& dataText(const Json& data)
{
    if (!data.is_string())
        throw JsonReadError::wrongType("", "JSON 文本", data);
    return data.get_ref<const std::string&>();
}

// Record::fromJson reads the parsed object, and the any remembers the resulting type, which the
// delivering side must name exactly to get it back.
template <typename Record> std::any one(const Json& data)
{
    return IMUtils::toObj(dataText(data), &Record::fromJson);
}

template <typename Record> std::any listOf(const Json& data)
{
    return IMUtils::toList(dataText(data), &Record::fromJson);
}

// Takes the place of a record's fromJson where the parsed value should stay plain JSON.
Json asIs(const Json& value)
{
    return value;
}

std::any object(const Json& data)
{
    return IMUtils::toObj(dataText(data), asIs);
}

// Gathers the elements into a single Json array, so that the any holds a Json, as it does for
// object(). An empty list gives an empty array, not null.
std::any listOfObjects(const Json& data)
{
    Json list = Json::array();
    for (const Json& element : IMUtils::toList(dataText(data), asIs))
        list.push_back(element);
    return list;
}

// The lambda is kept in the static table after this function returns, so it copies the member
// pointer.
Deliver call(void (VelmoraListener::*operation)())
{
    return [operation](const PortModel&) {
        VelmoraManager::onEvent([operation](VelmoraListener& listener) { (listener.*operation)(); });
    };
}

// The operation gets the record the worker decoded for the event.
template <typename Record> Deliver call(void (VelmoraListener::*operation)(const Record&))
{
    return [operation](const PortModel& event) {
        // The pointer form of any_cast gives null, not an exception, for an empty record or
        // another type. A row pairing one<GroupInfo> with an operation on UserInfo would therefore
        // compile and silently deliver nothing.
        const auto* record = std::any_cast<Record>(&event.record);
        if (record == nullptr)
            return;
        // The record is captured by reference and not copied, which requires onEvent to finish
        // with the lambda before it returns.
        VelmoraManager::onEvent([&](VelmoraListener& listener) { (listener.*operation)(*record); });
    };
}

// The manager's own profile follows before the listeners hear of it.
void selfInfoUpdated(const PortModel& event)
{
    // In the other order, a listener calling IMManager::userInfo() from its callback would still
    // read the old profile.
    if (const auto* info = std::any_cast<UserInfo>(&event.record))
        Velmora::iMManager().selfInfoUpdated(*info);
    call (&VelmoraListener::onSelfInfoUpdated)(event);
}

void connectFailed(const PortModel& event)
{
    // The code comes from the event's own field, so this row needs no decoder.
    VelmoraManager::onEvent([code = event.errCode](VelmoraListener& listener) { listener.onConnectFailed(code); });
}

// The data text (absent: "0") read once as a decimal integer; otherwise the event is dropped.
void unreadCountChanged(const PortModel& event)
{
    // Reads the data, not the record, and so depends on its row having no decoder: decodeEvent
    // would clear the text, and every count would then read as "0".
    const auto count = IMUtils::parseDecimal(event.data.is_string() ? event.data.get<std::string>() : "0");
    if (!count)
        return;
    VelmoraManager::onEvent([count](VelmoraListener& listener) { listener.onTotalUnreadMessageCountChanged(*count); });
}

using L = VelmoraListener;

const std::unordered_map<std::string, EventRow>& rows()
{
    // Built once, by whichever thread asks first, and constant afterwards, so the worker and the
    // UI thread read it without a lock. An expired token is delivered as onKickedOffline, the same
    // as a real kick.
    static const std::unordered_map<std::string, EventRow> table = {
        {"OnConnecting", {nullptr, call(&L::onConnecting)}},
        {"OnConnectSuccess", {nullptr, call(&L::onConnectSuccess)}},
        {"OnConnectFailed", {nullptr, connectFailed}},
        {"OnKickedOffline", {nullptr, call(&L::onKickedOffline)}},
        {"OnUserTokenExpired", {nullptr, call(&L::onKickedOffline)}},
        {"OnSyncServerStart", {nullptr, call(&L::onSyncServerStart)}},
        {"OnSyncServerFinish", {nullptr, call(&L::onSyncServerFinish)}},
        {"OnSyncServerFailed", {nullptr, call(&L::onSyncServerFailed)}},
        {"OnNewConversation", {listOf<ConversationInfo>, call(&L::onNewConversation)}},
        {"OnConversationChanged", {listOf<ConversationInfo>, call(&L::onConversationChanged)}},
        {"OnTotalUnreadMessageCountChanged", {nullptr, unreadCountChanged}},
        {"OnRecvNewMessages", {listOf<Message>, call(&L::onRecvNewMessages)}},
        {"OnRecvNewMessage", {one<Message>, call(&L::recvNewMessage)}},
        {"OnRecvOfflineNewMessage", {one<Message>, {}}},
        {"OnSelfInfoUpdated", {one<UserInfo>, selfInfoUpdated}},
        {"OnNewRecvMessageRevoked", {one<RevokedInfo>, call(&L::onNewRecvMessageRevoked)}},
        {"OnRecvC2CReadReceipt", {listOf<ReadReceiptInfo>, {}}},
        {"OnRecvGroupReadReceipt", {listOf<ReadReceiptInfo>, {}}},
        {"OnGroupApplicationAccepted", {one<GroupApplicationInfo>, call(&L::onGroupApplicationAccepted)}},
        {"OnGroupApplicationAdded", {one<GroupApplicationInfo>, call(&L::onGroupApplicationAdded)}},
        {"OnGroupApplicationDeleted", {one<GroupApplicationInfo>, call(&L::onGroupApplicationDeleted)}},
        {"OnGroupApplicationRejected", {one<GroupApplicationInfo>, call(&L::onGroupApplicationRejected)}},
        {"OnGroupInfoChanged", {one<GroupInfo>, call(&L::onGroupInfoChanged)}},
        {"OnJoinedGroupAdded", {one<GroupInfo>, call(&L::onJoinedGroupAdded)}},
        {"OnJoinedGroupDeleted", {one<GroupInfo>, call(&L::onJoinedGroupDeleted)}},
        {"OnGroupMemberAdded", {one<GroupMembersInfo>, call(&L::onGroupMemberAdded)}},
        {"OnGroupMemberDeleted", {one<GroupMembersInfo>, call(&L::onGroupMemberDeleted)}},
        {"OnGroupMemberInfoChanged", {one<GroupMembersInfo>, call(&L::onGroupMemberInfoChanged)}},
        {"OnFriendApplicationAccepted", {one<FriendApplicationInfo>, call(&L::onFriendApplicationAccepted)}},
        {"OnFriendApplicationAdded", {one<FriendApplicationInfo>, call(&L::onFriendApplicationAdded)}},
        {"OnFriendApplicationDeleted", {one<FriendApplicationInfo>, call(&L::onFriendApplicationDeleted)}},
        {"OnFriendApplicationRejected", {one<FriendApplicationInfo>, call(&L::onFriendApplicationRejected)}},
        {"OnFriendAdded", {one<FriendInfo>, call(&L::onFriendAdded)}},
        {"OnFriendDeleted", {one<FriendInfo>, call(&L::onFriendDeleted)}},
        {"OnFriendInfoChanged", {one<FriendInfo>, call(&L::onFriendInfoChanged)}},
        {"OnBlackAdded", {one<BlacklistInfo>, {}}},
        {"OnBlackDeleted", {one<BlacklistInfo>, {}}},
        {"OnReceiveNewInvitation", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnInviteeAccepted", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnInviteeRejected", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnInvitationCancelled", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnInvitationTimeout", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnInviteeAcceptedByOtherDevice", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnInviteeRejectedByOtherDevice", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnHangUp", {listOf<VelmoraSignalingInfo>, {}}},
        {"OnRoomParticipantConnected", {one<VelmoraSignalingInfo>, {}}},
        {"OnRoomParticipantDisconnected", {one<VelmoraSignalingInfo>, {}}},
        // Upload progress of IMManager::uploadFile, whose caller awaits only the answer.
        {"Open", {object, {}}},
        {"PartSize", {object, {}}},
        {"HashPartProgress", {object, {}}},
        {"HashPartComplete", {object, {}}},
        {"UploadPartComplete", {object, {}}},
        {"UploadComplete", {object, {}}},
        {"Complete", {object, {}}},
        {"OnRecvMessageExtensionsDeleted", {listOfObjects, {}}},
    };
    return table;
}

// The pointer leads into the static table and stays valid for the rest of the process; null means
// the name has no row.
const EventRow* findRow(const std::string& method)
{
    const auto found = rows().find(method);
    return found == rows().end() ? nullptr : &found->second;
}

} // namespace

void decodeEvent(PortModel& event)
{
    const EventRow* row = findRow(event.method);
    if (row == nullptr || row->decode == nullptr)
        return;
    // The decoder reads the text by reference out of event.data, so the data is cleared only
    // afterwards. If decoding throws, neither field has changed.
    event.record = row->decode(event.data);
    event.data = nullptr;
}

void listenEvent(const PortModel& event)
{
    const EventRow* row = findRow(event.method);
    // A row written with `{}` holds an empty std::function, and calling that would throw, hence
    // the test.
    if (row != nullptr && row->deliver)
        row->deliver(event);
}
