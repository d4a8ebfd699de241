/*
 * Shows the notes controller's current note under a header of buttons and lets the user rename,
 * delete, export or file it. The page holds no note data: clicks call the controller, whose update
 * id and reactive fields call rebuild(), which derives the title, the enabled buttons and the
 * visible body from the controller's state. The editor in the body is joined to the controller by
 * the shared tag "notes". Dialog actions carry the controller instead of the page, so they do not
 * need the page to be still alive.
 */
#include "pages/project_notes/project_notes_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/layer_dialog.h"
#include "components/line_icons/line_icons.h"
#include "components/markdown_editor/markdown_controller.h"
#include "components/markdown_editor/markdown_page.h"
#include "framework/frame.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_notes/project_notes_controller.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

// The body's pages, in stack order.
enum NotesBody { NotesSpinner, NotesEditor, NotesNothing, NotesEmpty };

QWidget* notesSpinner()
{
    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    auto* bar = new QProgressBar;
    // An equal minimum and maximum of 0 makes the bar a busy indicator without a percentage.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(120, 6);
    column->addStretch();
    column->addWidget(bar, 0, Qt::AlignCenter);
    column->addStretch();
    return host;
}

} // namespace

// The second of three notes, titled "Plan", gives "Plan(2/3)"; the stored index counts from 0, the
// header from 1.
QString notesHeaderTitle(const ProjectNotesController& notes)
{
    const auto note = notes.currentNote();
    if (!note)
        return QStringLiteral("无笔记");
    return QStringLiteral("%1(%2/%3)").arg(note->title).arg(notes.currentIndex() + 1).arg(notes.notes.size());
}

ProjectNotesPage::ProjectNotesPage(ProjectNotesController* notes, QWidget* parent)
    : QWidget(parent)
    , m_notes(notes)
    , m_body(new QStackedWidget)
    , m_emptyAdd(new QPushButton(QStringLiteral("添加笔记")))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QWidget;
    header->setFixedHeight(50);
    auto* bar = new QHBoxLayout(header);
    bar->setContentsMargins(8, 4, 8, 4);
    // Adds each button to the row as it is made, so the order of the calls below is the order on
    // screen.
    const auto button = [this, bar](const QString& text, const QString& tip, const QString& name) {
        auto* created = new QToolButton(this);
        created->setObjectName(name);
        created->setText(text);
        created->setToolTip(plainToolTip(tip));
        created->setAutoRaise(true);
        bar->addWidget(created);
        return created;
    };
    m_previous = button(QStringLiteral("‹"), QStringLiteral("上一篇"), QStringLiteral("previousNote"));
    m_title = button(QString(), QStringLiteral("重命名"), QStringLiteral("noteTitle"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_cloud = button(QStringLiteral("☁"), QStringLiteral("添加到知识库"), QStringLiteral("noteToKnowledge"));
    m_export = button(QStringLiteral("⤓"), QStringLiteral("导出"), QStringLiteral("exportNote"));
    m_delete = button(QString(), QStringLiteral("删除笔记"), QStringLiteral("deleteNote"));
    m_delete->setIcon(LineIcons::icon(LineIcons::Kind::Delete, palette().color(QPalette::ButtonText)));
    auto* add = button(QStringLiteral("+"), QStringLiteral("新建笔记"), QStringLiteral("addNote"));
    m_next = button(QStringLiteral("›"), QStringLiteral("下一篇"), QStringLiteral("nextNote"));
    layout->addWidget(header);

    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    auto* emptyText = new PlainLabel(QStringLiteral("暂无笔记，点击添加笔记"));
    emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().noteTextColor.name()));
    emptyColumn->addStretch();
    emptyColumn->addWidget(emptyText, 0, Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyAdd, 0, Qt::AlignCenter);
    emptyColumn->addStretch();
    // The insert positions must follow NotesBody, because rebuild() selects a body page by these
    // numbers.
    m_body->insertWidget(NotesSpinner, notesSpinner());
    m_body->insertWidget(NotesEditor, new MarkdownPage(QStringLiteral("notes"), false, nullptr));
    m_body->insertWidget(NotesNothing, new QWidget);
    m_body->insertWidget(NotesEmpty, empty);
    layout->addWidget(m_body, 1);

    connect(m_previous, &QToolButton::clicked, this, [this] { m_notes->setCurrentNote(m_notes->currentIndex() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_notes->setCurrentNote(m_notes->currentIndex() + 1); });
    connect(m_title, &QToolButton::clicked, this, &ProjectNotesPage::rename);
    connect(m_cloud, &QToolButton::clicked, this, &ProjectNotesPage::sendToKnowledgeBase);
    connect(m_export, &QToolButton::clicked, this, [this] {
        if (const auto note = m_notes->currentNote())
            m_notes->export_(note->id);
    });
    connect(m_delete, &QToolButton::clicked, this, &ProjectNotesPage::confirmDelete);
    connect(add, &QToolButton::clicked, this, [this] { m_notes->addNote(); });
    connect(m_emptyAdd, &QPushButton::clicked, this, [this] { m_notes->addNote(); });
    // One operation can set off several of these: a reload changes loading, the notes and the
    // index and then updates the id. rebuild() only reads the controller, so repeated runs end in
    // the same view.
    m_notes->watch(this, QString::fromLatin1(ProjectNotesController::kUpdateId), [this] { rebuild(); });
    m_notes->notes.listen(this, [this](const auto&) { rebuild(); });
    m_notes->loading.listen(this, [this](const auto&) { rebuild(); });
    m_notes->currentIndex.listen(this, [this](const auto&) { rebuild(); });
    m_notes->projectId.listen(this, [this](const auto&) { rebuild(); });
    rebuild();
}

// The number is a NotesBody value: 0 spinner, 1 editor, 2 blank, 3 the empty list with its add
// button.
int ProjectNotesPage::bodyIndex() const
{
    return m_body->currentIndex();
}

void ProjectNotesPage::rebuild()
{
    const auto note = m_notes->currentNote();
    m_title->setText(notesHeaderTitle(*m_notes));
    m_cloud->setVisible(!m_notes->projectId().isEmpty());
    m_previous->setEnabled(m_notes->currentIndex() > 0);
    // With one note at index 0 both arrows are off; with an empty list and index -1, the test 0 <
    // 0 is false, so next is off too.
    m_next->setEnabled(m_notes->currentIndex() + 1 < m_notes->notes.size());
    // The order matters: a listing under way hides whatever the list holds, and the blank page is
    // left for a list with notes but an index outside it.
    if (m_notes->loading())
        m_body->setCurrentIndex(NotesSpinner);
    else if (m_notes->notes.isEmpty())
        m_body->setCurrentIndex(NotesEmpty);
    else
        m_body->setCurrentIndex(note ? NotesEditor : NotesNothing);
}

void ProjectNotesPage::rename()
{
    const auto note = m_notes->currentNote();
    if (!note)
        return;
    // The dialog's handlers capture the controller and a copy of the note, not this, so they do
    // not depend on the page.
    ProjectNotesController* notes = m_notes;
    Router::instance().dialog(
        [notes, note] {
            auto* field = new QLineEdit(note->title);
            field->setObjectName(QStringLiteral("noteTitleField"));
            field->setPlaceholderText(QStringLiteral("请输入标题"));
            field->setMinimumWidth(280);
            // The field takes the keyboard once the dialog is on screen.
            framework::runAfterNextFrame(field, [field] { field->setFocus(Qt::OtherFocusReason); });
            QPointer<QLineEdit> guard(field);
            return showConfirm({.titleWidget = field,
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [notes, note, guard] {
                        // Read before back() closes the dialog, which may take the field with it;
                        // a field already gone gives an empty title and so saves nothing.
                        const QString title = guard ? guard->text().trimmed() : QString();
                        Router::instance().back();
                        if (title.isEmpty())
                            return; // a blank title is not saved
                        // The text as the editor holds it: an edit not saved yet is kept.
                        notes->flushPendingSave();
                        // The flush above also matters to the title: a save scheduled earlier
                        // carries the old one and, sent after this, would put it back.
                        notes->updateNote(note->id, title, notes->markdownController()->getMarkdown());
                    }});
        },
        {.name = QStringLiteral("rename_note")});
}

void ProjectNotesPage::confirmDelete()
{
    ProjectNotesController* notes = m_notes;
    Router::instance().dialog(
        [notes] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定要删除该笔记吗？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [notes] {
                        Router::instance().back();
                        // Looked up on confirming, so nothing is asked of the server if the list
                        // has no current note by then.
                        if (const auto note = notes->currentNote())
                            notes->deleteNote(note->id);
                    }});
        },
        {.name = QStringLiteral("delete_note"), .barrierDismissible = false});
}

void ProjectNotesPage::sendToKnowledgeBase()
{
    QPointer<ProjectNotesController> notes(m_notes);
    // The lambda captures nothing and takes the pointer as a parameter: a parameter is kept in the
    // coroutine's frame, while captures would die with the temporary lambda during the first wait.
    [](QPointer<ProjectNotesController> notes) -> QCoro::Task<void> {
        const int level = co_await layer_dialog::chooseLayer();
        // The controller may go away while the user chooses, so the guarded pointer is tested
        // after the wait; level 0 sends nothing.
        if (level == 0 || !notes)
            co_return;
        if (const auto note = notes->currentNote())
            co_await notes->createProjectMaterialByContent(note->content, level);
    }(notes);
}
