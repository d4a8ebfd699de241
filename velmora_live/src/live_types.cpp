/*
 * Turns call types, states and received signals into text. callTypeText() builds on mediaTypeOf(),
 * so the log and the invitation use the same words.
 */
#include "live_types.h"

QString callTypeText(CallType type)
{
    return QStringLiteral("CallType.") + mediaTypeOf(type);
}

QString callObjText(CallObj)
{
    return QStringLiteral("CallObj.single");
}

QString callStateText(CallState state)
{
    // Indexed by the enum's value, so the order must follow CallState: beAccepted is 4 and picks
    // the fifth name. A new state needs its name at the same place.
    static const char* const names[]
        = {"call", "beCalled", "connecting", "calling", "beAccepted", "beRejected", "beCanceled", "beHangup"};
    return QStringLiteral("CallState.") + QLatin1String(names[static_cast<int>(state)]);
}

QString mediaTypeOf(CallType type)
{
    return type == CallType::video ? QStringLiteral("video") : QStringLiteral("audio");
}

QString describe(const CallEvent& event)
{
    return QStringLiteral("CallEvent{state: %1, roomID: %2, sender: %3}")
        .arg(callStateText(event.state), event.data.invitation.roomID.value_or(QStringLiteral("null")), event.senderID);
}
