// The frame of the pages about one member (their tasks, their AI reminders): on a light grey
// background the title bar, the page's bold heading and its rows taking the rest.
#pragma once

#include <QWidget>

class PagedRows;
class QLabel;

// Back, the member's name in bold over their line (organisation, department, post; "--" when
// empty, cut with an ellipsis at 600 px) and, when given, a view at the right; 56 px high.
class MemberTitleBar : public QWidget {
    Q_OBJECT
public:
    explicit MemberTitleBar(const QString& backName, QWidget* trailing = nullptr, QWidget* parent = nullptr);

    void setMember(const QString& name, const QString& line);
    // The member's line as shown.
    QString memberLine() const;

private:
    QLabel* m_name;
    QLabel* m_line;
};

// Gives `page` (its object name set) the background and lays out `bar`, `heading`, then `rows`,
// whose list shows the page's background.
void layOutMemberPage(QWidget* page, MemberTitleBar* bar, const QString& heading, PagedRows* rows);
