/*
 * Keeps the messages oldest first while the rows run newest first; rowOfIndex() converts in both
 * directions. m_indexById maps an id to its list index, not its row: adding at the newest end
 * leaves those indexes valid, while adding older messages or removing one calls for reindex(). Row
 * changes complete the list and the index before the closing model signal, because the chat list
 * lays itself out inside it and looks rows up by id.
 */
#include "widgets/chat/chat_message_model.h"

namespace velmora_common {

ChatMessageModel::ChatMessageModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ChatMessageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant ChatMessageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return message(index.row()).clientMsgID.value_or(QString());
}

// With five messages, row 0 is index 4 and row 3 is index 1. The row must be in range, and the
// reference holds until the list next changes.
const Message& ChatMessageModel::message(int row) const
{
    return m_messages.at(rowOfIndex(row));
}

int ChatMessageModel::rowOf(const QString& clientMsgID) const
{
    const auto found = m_indexById.constFind(clientMsgID);
    return found == m_indexById.cend() ? -1 : rowOfIndex(*found);
}

void ChatMessageModel::reindex()
{
    m_indexById.clear();
    m_indexById.reserve(m_messages.size());
    // Read through at(): a non-const [] would detach a list shared with the page and copy every
    // message.
    for (int i = 0; i < m_messages.size(); ++i)
        m_indexById.insert(m_messages.at(i).clientMsgID.value_or(QString()), i);
}

void ChatMessageModel::reset(QList<Message> oldestFirst)
{
    beginResetModel();
    m_messages = std::move(oldestFirst);
    reindex();
    endResetModel();
}

void ChatMessageModel::addNewest(const Message& message)
{
    beginInsertRows({}, 0, 0);
    m_messages.append(message);
    m_indexById.insert(message.clientMsgID.value_or(QString()), int(m_messages.size()) - 1);
    endInsertRows();
}

void ChatMessageModel::addOlder(const QList<Message>& oldestFirst)
{
    if (oldestFirst.isEmpty())
        return;
    // Putting [a, b] before a held [c] prepends b, then a, which gives a, b, c. The new rows
    // follow the last one, so rows already shown keep their numbers.
    const int first = rowCount();
    beginInsertRows({}, first, first + int(oldestFirst.size()) - 1);
    // Prepended one by one (Qt's list keeps room at its front): the messages already held are not
    // copied.
    for (auto it = oldestFirst.crbegin(); it != oldestFirst.crend(); ++it)
        m_messages.prepend(*it);
    reindex();
    endInsertRows();
}

bool ChatMessageModel::update(const Message& message)
{
    const int row = rowOf(message.clientMsgID.value_or(QString()));
    if (row < 0)
        return false;
    m_messages[rowOfIndex(row)].update(message);
    emit dataChanged(index(row), index(row));
    return true;
}

bool ChatMessageModel::replace(const Message& message)
{
    const int row = rowOf(message.clientMsgID.value_or(QString()));
    if (row < 0)
        return false;
    // The whole message is overwritten, so notes added by keepLocalNotes() are lost unless the new
    // one carries them.
    m_messages[rowOfIndex(row)] = message;
    emit dataChanged(index(row), index(row));
    return true;
}

// Merges the notes key by key, a new value replacing a held one. No dataChanged is sent, as the
// chat list would drop and rebuild the row for it.
bool ChatMessageModel::keepLocalNotes(const Message& message)
{
    const int row = rowOf(message.clientMsgID.value_or(QString()));
    if (row < 0 || !message.exMap.is_object())
        return false;
    Json& kept = m_messages[rowOfIndex(row)].exMap;
    if (!kept.is_object())
        kept = Json::object();
    for (auto it = message.exMap.begin(); it != message.exMap.end(); ++it)
        kept[it.key()] = it.value();
    return true;
}

bool ChatMessageModel::remove(const QString& clientMsgID)
{
    const int row = rowOf(clientMsgID);
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    m_messages.removeAt(rowOfIndex(row));
    reindex();
    endRemoveRows();
    return true;
}

} // namespace velmora_common
