// One row of the project detail page: in selection mode a round mark first; a round avatar with
// the first character of the name and, above 0, a red badge of the unread count; the name in bold
// (with "（主管）" for the owner's member row) and the member's line below it, each ending in an
// ellipsis where the row is too narrow; the reminder and task buttons at the end. Drawn at 80 %
// opacity under the mouse. Owned by the page, which rebuilds its rows on every controller update.
#pragma once

#include "model/task_models.h"

#include <QFrame>

class ElidedLabel;
class QGraphicsOpacityEffect;
class QToolButton;
class UnreadBadge;

// The badge's text: the count, or "99+" from 100 on.
QString memberBadgeText(qint64 count);

// What a row shows besides its member.
struct MemberRowLook {
    bool groupRow = false; // the group-chat row (built without an index)
    bool selecting = false; // selection mode: the round mark stands first
    bool checked = false;
    bool supervisor = false; // "（主管）" after the name
    bool alarm = false; // the reminder button
    bool task = false; // the task button
};

class MemberRow : public QFrame {
    Q_OBJECT
public:
    explicit MemberRow(const MemberDatum& member, const MemberRowLook& look = {}, QWidget* parent = nullptr);

    const MemberDatum& member() const { return m_member; }
    const MemberRowLook& look() const { return m_look; }
    // The badge's text; empty when no badge shows.
    QString badgeText() const;
    // The whole name (with "（主管）"), as it would show without an ellipsis.
    QString nameText() const;
    // The name as drawn at the row's width: cut with an ellipsis when it does not fit.
    ElidedLabel* nameLabel() const { return m_name; }
    QToolButton* alarmButton() const { return m_alarm; }
    QToolButton* taskButton() const { return m_task; }

signals:
    void clicked();
    void alarmClicked();
    void taskClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MemberDatum m_member;
    MemberRowLook m_look;
    ElidedLabel* m_name;
    ElidedLabel* m_supervisor = nullptr;
    UnreadBadge* m_badge = nullptr;
    QToolButton* m_alarm = nullptr;
    QToolButton* m_task = nullptr;
    QGraphicsOpacityEffect* m_hoverFade;
};
