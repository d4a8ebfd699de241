// The rows of the assistant chats, set per chat by ChatRowStyle: an answer (avatar at the left, a
// Markdown bubble, or a 10 px gap while it is empty, and what the chat shows under it: typing dots,
// chips), a question (a plain-text bubble and the "user" badge at the right), the chips.
#pragma once

#include "components/workflow_chat/workflow_answer_view.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

struct ChatRowStyle {
    QString avatar = QStringLiteral("assets/ai/ai2.png");
    bool avatarOnBadge = false; // the avatar inside a blue circle
    WorkflowAnswerStyle answer;
    int userMaxWidth = 290;
    QColor userText = Qt::black;
    QColor bubble = QColor(0xF0, 0xF3, 0xF9);
};

// The 40 x 40 round avatar of the assistant.
QWidget* assistantAvatar(const ChatRowStyle& style);
// The 40 x 40 blue badge with the white word "user".
QWidget* userBadge();
// Chips that wrap onto further lines, 8 px apart; a tap hands the chip's text to `onTap`.
QWidget* chipWrap(const QStringList& texts, const std::function<void(const QString&)>& onTap);

class AnswerRow : public QWidget {
    Q_OBJECT
public:
    explicit AnswerRow(const ChatRowStyle& style, QWidget* parent = nullptr);

    void setContent(const QString& markdown);
    // The answer grew by `piece`: only the piece is laid out.
    void appendContent(QStringView piece);
    // Under the bubble, "回答不完整：<reason>"; an empty reason takes the mark away.
    void setCut(const QString& reason);
    // What stands under the bubble (typing dots, chips) or nothing; the row owns it.
    void setBelow(QWidget* below);
    QWidget* below() const { return m_below; }
    WorkflowAnswerView* body() const { return m_body; }
    bool hasBubble() const;

private:
    // Bubble or gap, and the sideways frame's size, after the body changed.
    void bodyChanged();

    ChatRowStyle m_style;
    QVBoxLayout* m_column;
    QWidget* m_bubble;
    QWidget* m_gap;
    WorkflowAnswerView* m_body;
    QScrollArea* m_sideways = nullptr;
    QWidget* m_below = nullptr;
    QString m_cut;
    QWidget* m_cutMark = nullptr;
};

class UserRow : public QWidget {
    Q_OBJECT
public:
    UserRow(const QString& text, const ChatRowStyle& style, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // Under the bubble, "发送失败" and "重新发送" (which calls `resend`); a null `resend` takes
    // the mark away.
    void setUnsent(std::function<void()> resend);

private:
    QLabel* m_text;
    QVBoxLayout* m_column;
    QWidget* m_unsentMark = nullptr;
};
