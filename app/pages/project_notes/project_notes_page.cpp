#include "pages/project_notes/project_notes_page.h"

#include "components/line_icons/line_icons.h"
#include "components/markdown_editor/markdown_controller.h"
#include "components/markdown_editor/markdown_page.h"
#include "pages/project_notes/project_notes_controller.h"

#include <QHBoxLayout>
#include <QInputDialog>
#include <QToolButton>

ProjectNotesPage::ProjectNotesPage(ProjectNotesController* notes, QWidget* parent)
    : QWidget(parent)
    , m_notes(notes)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    const auto button = [this, bar](const QString& text, const QString& tip) {
        auto* created = new QToolButton(this);
        created->setText(text);
        created->setToolTip(tip);
        created->setAutoRaise(true);
        bar->addWidget(created);
        return created;
    };
    m_previous = button(QStringLiteral("‹"), QStringLiteral("上一篇"));
    m_title = button(QString(), QStringLiteral("重命名"));
    m_next = button(QStringLiteral("›"), QStringLiteral("下一篇"));
    bar->addStretch();
    auto* add = button(QStringLiteral("+"), QStringLiteral("新建笔记"));
    m_delete = button(QString(), QStringLiteral("删除笔记"));
    m_delete->setIcon(LineIcons::icon(LineIcons::Kind::Delete, palette().color(QPalette::ButtonText)));
    layout->addLayout(bar);
    layout->addWidget(new MarkdownPage(QStringLiteral("notes"), false, nullptr, this), 1);

    connect(m_previous, &QToolButton::clicked, this, [this] { m_notes->setCurrentNote(m_notes->currentIndex() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { m_notes->setCurrentNote(m_notes->currentIndex() + 1); });
    connect(m_title, &QToolButton::clicked, this, &ProjectNotesPage::rename);
    connect(add, &QToolButton::clicked, this, [this] { m_notes->addNote(); });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (const auto note = m_notes->currentNote())
            m_notes->deleteNote(note->id);
    });
    m_notes->watch(this, QString::fromLatin1(ProjectNotesController::kUpdateId), [this] { rebuild(); });
    m_notes->notes.listen(this, [this](const auto&) { rebuild(); });
    rebuild();
}

void ProjectNotesPage::rebuild()
{
    const auto note = m_notes->currentNote();
    m_title->setText(note ? note->title : QStringLiteral("暂无笔记"));
    m_title->setEnabled(bool(note));
    m_delete->setEnabled(bool(note));
    m_previous->setEnabled(m_notes->currentIndex() > 0);
    m_next->setEnabled(m_notes->currentIndex() + 1 < m_notes->notes.size());
}

void ProjectNotesPage::rename()
{
    const auto note = m_notes->currentNote();
    if (!note)
        return;
    bool ok = false;
    const auto title = QInputDialog::getText(
        this, QStringLiteral("重命名"), QStringLiteral("请输入标题"), QLineEdit::Normal, note->title, &ok)
                           .trimmed();
    if (!ok || title.isEmpty())
        return;
    // The text as the editor holds it: an edit not saved yet is not overwritten by the older one.
    m_notes->flushPendingSave();
    m_notes->updateNote(note->id, title, m_notes->markdownController()->getMarkdown());
}
