// A conversation row's avatar: the AI assistant's or the system's sign, or the picture at the
// row's face address (the name's first character while there is none); "群" over a group chat; a red badge with the
// full unread count at its top right. Owned by its row.
#pragma once

#include "models/conversation_info.h"

#include <QPixmap>
#include <QWidget>

class NoticeAvatar : public QWidget {
    Q_OBJECT
public:
    // `onCircle`: the avatar sits on a blue circle (the drawer's rows).
    NoticeAvatar(const ConversationInfo& row, int size, bool onCircle, QWidget* parent = nullptr);

    // The badge's text; empty when the row has no unread message.
    QString badgeText() const { return m_badge; }
    bool showsGroupMark() const { return m_group; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF avatarRect() const;

    enum class Kind { Picture, AiAssistant, System } m_kind = Kind::Picture;
    int m_size;
    bool m_onCircle;
    bool m_group;
    QString m_badge;
    QString m_initial;
    QPixmap m_picture;
};
