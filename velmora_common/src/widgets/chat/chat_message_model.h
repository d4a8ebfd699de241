// The messages of one conversation for its list: row 0 is the newest. Changed by adding the
// newest message, adding a page of older ones, and updating or removing a message by its
// clientMsgID; each change signals only the rows it touches. Owned by the page.
#pragma once

#include "models/message.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace velmora_common {

class ChatMessageModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ChatMessageModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Qt::DisplayRole: the message's clientMsgID.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const Message& message(int row) const;
    // The row of a message, or -1.
    int rowOf(const QString& clientMsgID) const;
    // The whole list, oldest first (as the page keeps it).
    const QList<Message>& oldestFirst() const { return m_messages; }

    // Replaces everything; `oldestFirst` as the page keeps it.
    void reset(QList<Message> oldestFirst);
    // A new message at row 0.
    void addNewest(const Message& message);
    // A page of older messages, oldest first, after the last row.
    void addOlder(const QList<Message>& oldestFirst);
    // The stored message of the same clientMsgID takes the fields of `message`; false when none.
    bool update(const Message& message);
    // Replaces the stored message of the same clientMsgID whole (exMap included).
    bool replace(const Message& message);
    bool remove(const QString& clientMsgID);
    // The stored message of the same clientMsgID takes the entries of `message`'s exMap (the
    // views' local notes, such as the local-file check); nothing is signalled, nothing shown
    // changes. False when none.
    bool keepLocalNotes(const Message& message);

private:
    int rowOfIndex(int index) const { return int(m_messages.size()) - 1 - index; }
    void reindex();

    QList<Message> m_messages; // oldest first: the newest is appended without moving the others
    QHash<QString, int> m_indexById;
};

} // namespace velmora_common
