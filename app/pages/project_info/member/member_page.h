// The project detail page over the route's MemberController: the title bar (the project
// description, or confirming a selection; the settings gear in the manager view), the progress
// with the follow-up button and its bar, the member search (Enter searches), the group-chat row
// and one row per member (swiped for hand-over and delete by the owner), and "添加成员". Owned by
// the route "/project_info".
#pragma once

#include <QList>
#include <QWidget>

class MemberController;
class MemberRow;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SlideRow;
struct MemberDatum;

// The progress as shown: the shortest decimal form with at least one digit after the point.
QString progressText(double progress);

class MemberPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberPage(QWidget* parent = nullptr);

    QToolButton* titleButton() const { return m_titleButton; }
    QToolButton* gearButton() const { return m_gear; }
    QLabel* progressLabel() const { return m_progress; }
    QPushButton* followButton() const { return m_follow; }
    QProgressBar* progressBar() const { return m_bar; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* addButton() const { return m_add; }
    // The group-chat row first, then the members in order.
    const QList<MemberRow*>& rows() const { return m_rowList; }
    // The swipe holder of each row in the same order; nullptr where a row does not swipe.
    const QList<SlideRow*>& slides() const { return m_slides; }

    // The description dialog ("项目描述", "知道了").
    void showDescription();
    // The confirmations of the two swipe actions.
    void confirmDelete(const MemberDatum& member);
    void confirmTransfer(const MemberDatum& member);

protected:
    // A press outside any control takes the keyboard focus from the search box.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void addRow(const MemberDatum& member, bool groupRow);

    MemberController* m_controller;
    QToolButton* m_titleButton;
    QToolButton* m_gear;
    QLabel* m_progress;
    QPushButton* m_follow;
    QProgressBar* m_bar;
    QLineEdit* m_search = nullptr;
    QLabel* m_count;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rows;
    QPushButton* m_add;
    QList<MemberRow*> m_rowList;
    QList<SlideRow*> m_slides;
    QList<QWidget*> m_rowWidgets;
};
