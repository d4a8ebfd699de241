// The sheet of one project's AI assistant items (task histories or reminders): one row per item;
// a tap closes the sheet and hands the item to the AI assistant's chat. Owned by the router.
#pragma once

#include "models/conversation_info.h"

#include <QWidget>

class QPushButton;

class AiNoticeSheet : public QWidget {
    Q_OBJECT
public:
    AiNoticeSheet(const QList<ConversationInfo>& items, const QString& projectId, QWidget* parent = nullptr);

    QList<QPushButton*> itemButtons() const { return m_items; }

private:
    QList<QPushButton*> m_items;
};
