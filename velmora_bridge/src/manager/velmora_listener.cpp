/*
 * Drops typing indications in one place: a list is passed message by message through the
 * single-message filter.
 */
#include "manager/velmora_listener.h"

void VelmoraListener::onRecvNewMessages(const QList<Message>& messages)
{
    for (const Message& message : messages)
        recvNewMessage(message);
}

void VelmoraListener::recvNewMessage(const Message& message)
{
    if (message.contentType != MessageType::typing)
        onRecvNewMessage(message);
}
