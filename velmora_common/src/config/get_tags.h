// The tags of opened IM chats: a page that opens a chat adds one, and the chat's binding and
// views find their controller by the last tag. Process-wide list, never shortened during a run.
#pragma once

#include <QStringList>

namespace velmora_common {

class GetTags {
public:
    // Appends "_" followed by the current time in ms since the epoch.
    static void createChatTag();
    static const QStringList& chatTags() { return _chatTags; }
    // The tag of the chat opened last, or an empty text.
    static QString lastChatTag() { return _chatTags.isEmpty() ? QString() : _chatTags.last(); }

private:
    static QStringList _chatTags;
};

} // namespace velmora_common
