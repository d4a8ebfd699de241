/*
 * Supplies the standard room and ticker factories for call pages. Each call of a factory makes a
 * new object owned by the caller, and the loopback room gets imNickname() to look up names.
 */
#include "live_devices.h"

#include "manager/im_manager.h"
#include "room/loopback_call_room.h"

namespace {

QCoro::Task<QString> imNickname(QString userID)
{
    const QList<UserInfo> users = co_await Velmora::iMManager().userManager.getUsersInfo(QStringList(userID));
    // An unknown user or one without a nickname gives an empty string.
    co_return users.isEmpty() ? QString() : users.first().nickname.value_or(QString());
}

} // namespace

LiveDevices LiveDevices::standard()
{
    LiveDevices devices;
    devices.createRoom = [](const QString& roomID, PublishSubject<CallEvent>* signalStream) {
        return std::unique_ptr<CallRoom>(new LoopbackCallRoom(roomID, signalStream, imNickname));
    };
    devices.createTicker = [] { return std::unique_ptr<CallTicker>(new QtCallTicker); };
    return devices;
}
