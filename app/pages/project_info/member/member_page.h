// The project detail page over the route's MemberController: title, progress with its bar, the
// member search, the group-chat row and one row per member with its unread badge, and the
// "添加成员" button that opens the add-members popup. Owned by the route "/project_info".
#pragma once

#include <QList>
#include <QWidget>

class MemberController;
class MemberRow;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The progress as shown: the shortest decimal form with at least one digit after the point.
QString progressText(double progress);

class MemberPage : public QWidget {
    Q_OBJECT
public:
    explicit MemberPage(QWidget* parent = nullptr);

    QLabel* progressLabel() const { return m_progress; }
    QProgressBar* progressBar() const { return m_bar; }
    QLineEdit* searchField() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    QPushButton* addButton() const { return m_add; }
    // The group-chat row first, then the members in order.
    const QList<MemberRow*>& rows() const { return m_rowList; }

private:
    void rebuild();
    void openMember(const MemberRow& row) const;

    MemberController* m_controller;
    QLabel* m_progress;
    QProgressBar* m_bar;
    QLineEdit* m_search = nullptr;
    QLabel* m_count;
    QWidget* m_rowsHost;
    QVBoxLayout* m_rows;
    QPushButton* m_add;
    QList<MemberRow*> m_rowList;
};
