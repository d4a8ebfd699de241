// The unread badge of the conversation tab: the count on a red pill, "99+" above 100.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

// The title of the one tab that carries the badge.
inline const QString kBadgeTab = QStringLiteral("澜川知策");

// The badge's text for the unread count (a decimal text), or nothing when no badge shows.
std::optional<QString> badgeText(const QString& unreadCount);

class UnreadBadge : public QWidget {
    Q_OBJECT
public:
    explicit UnreadBadge(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
