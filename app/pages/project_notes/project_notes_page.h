// The notes panel over the notes controller: a 50-pixel header (previous, the title with the
// position "(i/n)" renamed on a click, the knowledge-base cloud inside a project, export, delete
// after confirmation, new, next) and a body that follows the list: a spinner while it loads, the
// Markdown editor bound to the tag "notes", or "暂无笔记，点击添加笔记" with "添加笔记". Shown
// inside the floating notes panel.
#pragma once

#include <QWidget>

class ProjectNotesController;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The header's title: "<title>(<i>/<n>)", or "无笔记" without a current note.
QString notesHeaderTitle(const ProjectNotesController& notes);

class ProjectNotesPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNotesPage(ProjectNotesController* notes, QWidget* parent = nullptr);

    QToolButton* titleButton() const { return m_title; }
    QToolButton* cloudButton() const { return m_cloud; }
    QToolButton* exportButton() const { return m_export; }
    QToolButton* deleteButton() const { return m_delete; }
    QPushButton* emptyAddButton() const { return m_emptyAdd; }
    // 0 the spinner, 1 the editor, 2 nothing, 3 the empty text with "添加笔记".
    int bodyIndex() const;

    // The dialogs of the header (tests drive them directly).
    void rename();
    void confirmDelete();
    void sendToKnowledgeBase();

private:
    void rebuild();

    ProjectNotesController* m_notes;
    QToolButton* m_previous;
    QToolButton* m_next;
    QToolButton* m_title;
    QToolButton* m_cloud;
    QToolButton* m_export;
    QToolButton* m_delete;
    QStackedWidget* m_body;
    QPushButton* m_emptyAdd;
};
