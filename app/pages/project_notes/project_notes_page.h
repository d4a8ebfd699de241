// The notes view over the notes controller: previous and next, the current note's title (renamed
// on a click), new and delete, and the Markdown editor bound to the tag "notes". Shown inside the
// floating notes panel.
#pragma once

#include <QWidget>

class ProjectNotesController;
class QLabel;
class QToolButton;

class ProjectNotesPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNotesPage(ProjectNotesController* notes, QWidget* parent = nullptr);

private:
    void rebuild();
    void rename();

    ProjectNotesController* m_notes;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_title;
    QToolButton* m_delete;
};
