// One row of the project detail page: a round avatar with the first character of the name and,
// above 0, a red badge of the unread count; the name in bold and the member's line below it.
// Owned by the page, which rebuilds its rows on every controller update.
#pragma once

#include "model/task_models.h"

#include <QFrame>

class QLabel;
class UnreadBadge;

// The badge's text: the count, or "99+" from 100 on.
QString memberBadgeText(qint64 count);

class MemberRow : public QFrame {
    Q_OBJECT
public:
    explicit MemberRow(const MemberDatum& member, QWidget* parent = nullptr);

    const MemberDatum& member() const { return m_member; }
    // The badge's text; empty when no badge shows.
    QString badgeText() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MemberDatum m_member;
    UnreadBadge* m_badge = nullptr;
};
