/*
 * Shows one knowledge file's Markdown in a shared editor and switches it between reading and
 * editing. The constructor takes the editor from the registry, builds the widgets around a
 * MarkdownPage with the same tag, loads the stored text and ends in the read-only state. Saving
 * runs from the save button through editFileContent() to the call for the file's kind; on
 * acceptance the private record is updated, saved() is emitted and the preview returns to reading.
 * Cancel reloads that private record, so it goes back to the last accepted text.
 */
#include "components/file_write/chat/components/file_card_preview/file_card_preview.h"

#include "components/common/elided_label.h"
#include "components/file_write/chat/components/kg_com/kg_com_busy.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "components/line_icons/line_icons.h"
#include "components/markdown_editor/markdown_controller.h"
#include "components/markdown_editor/markdown_page.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "services/project_material_api.h"
#include "utils/json_qt.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewWidth = 640;
constexpr int kPreviewEditorMaxHeight = 600;

// Finds the editor left by an earlier preview, or creates one and registers it as permanent.
// Successive previews thus get the same controller, along with whatever text it last held.
MarkdownController* previewEditor()
{
    const QString tag = QString::fromLatin1(FileCardPreview::kEditorTag);
    auto& registry = Registry::instance();
    if (auto* found = registry.find<MarkdownController>(tag))
        return found;
    return registry.put(std::make_unique<MarkdownController>(tag), {.tag = tag, .permanent = true});
}

} // namespace

// The order matters: the editor is registered before build() makes the page for its tag, and
// fileEditChange() needs the buttons that build() creates.
FileCardPreview::FileCardPreview(int kind, Json fileMap, QString powerUuid, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_fileMap(std::move(fileMap))
    , m_powerUuid(std::move(powerUuid))
    , m_editor(previewEditor())
{
    setObjectName(QStringLiteral("fileCardPreview"));
    setFixedWidth(kPreviewWidth);
    build();
    m_editor->loadMarkdown(storedContent());
    m_editor->changeReadOnly(true);
    fileEditChange(false);
}

// A record without a source compares null with 2, which is unequal, so its content is shown.
QString FileCardPreview::storedContent() const
{
    // A file the user may not open never shows its text, whoever opens the preview.
    if (m_fileMap.value("source", Json()) == 2)
        return {};
    return kg_file::text(m_fileMap, "content");
}

void FileCardPreview::build()
{
    const KgComPalette palette = KgComPalette::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    auto* name = elidedLine(kg_file::text(m_fileMap, "name"), 18, true, palette.text);
    name->setObjectName(QStringLiteral("previewName"));
    titleRow->addWidget(name, 1);
    m_editButton = new QPushButton(LineIcons::icon(LineIcons::Kind::Note, palette.secondary, 16), QString(), this);
    m_editButton->setObjectName(QStringLiteral("previewEdit"));
    m_editButton->setFlat(true);
    m_editButton->setToolTip(QStringLiteral("开启编辑"));
    connect(m_editButton, &QPushButton::clicked, this, [this] { fileEditChange(true); });
    titleRow->addWidget(m_editButton);
    m_editingNote = new PlainLabel(QStringLiteral("(编辑中...)"), this);
    m_editingNote->setObjectName(QStringLiteral("previewEditingNote"));
    m_editingNote->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(palette.secondary.name()));
    titleRow->addWidget(m_editingNote);
    titleRow->addStretch(0);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("previewClose"));
    close->setIcon(LineIcons::icon(LineIcons::Kind::Close, palette.secondary, 16));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &FileCardPreview::closeRequested);
    titleRow->addWidget(close);
    column->addLayout(titleRow);

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("previewEditorFrame"));
    frame->setStyleSheet(
        QStringLiteral("#previewEditorFrame{border:1px solid %1;border-radius:8px;}").arg(palette.border.name()));
    frame->setMaximumHeight(kPreviewEditorMaxHeight);
    auto* frameColumn = new QVBoxLayout(frame);
    frameColumn->setContentsMargins(4, 4, 4, 4);
    auto* page = new MarkdownPage(QString::fromLatin1(kEditorTag), false, nullptr, frame);
    frameColumn->addWidget(page);
    column->addWidget(frame, 1);

    m_buttons = new QWidget(this);
    auto* buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), m_buttons);
    cancel->setObjectName(QStringLiteral("previewCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Back to the stored text: what was typed is dropped.
        m_editor->loadMarkdown(storedContent());
        fileEditChange(false);
    });
    buttonRow->addWidget(cancel);
    auto* save = new QPushButton(QStringLiteral("保存"), m_buttons);
    save->setObjectName(QStringLiteral("previewSave"));
    connect(save, &QPushButton::clicked, this, [this] {
        QPointer<FileCardPreview> self(this);
        // The preview is passed as a parameter because parameters live in the coroutine's frame,
        // while captures would die with this temporary lambda after the first suspension.
        [](QPointer<FileCardPreview> preview) -> QCoro::Task<void> {
            const bool saved = co_await preview->editFileContent(preview->m_editor->getMarkdown());
            // A refused save stays in editing with the typed text intact. The pointer is tested
            // because the dialog can close during the wait.
            if (saved && preview)
                preview->fileEditChange(false);
        }(self);
    });
    buttonRow->addWidget(save);
    column->addWidget(m_buttons);
}

// Sets the whole mode in one step, so the buttons, the note and the editor's lock can't disagree
// with m_editing.
void FileCardPreview::fileEditChange(bool editing)
{
    m_editing = editing;
    m_editButton->setVisible(!editing);
    m_editingNote->setVisible(editing);
    m_buttons->setVisible(editing);
    m_editor->changeReadOnly(!editing);
}

QCoro::Task<bool> FileCardPreview::editFileContent(QString text)
{
    // Trimming serves this test alone: a text of two spaces is refused before any request, while "
    // a " is sent with its spaces.
    if (text.trimmed().isEmpty()) {
        Overlay::instance().showError(QStringLiteral("文件内容不能为空"));
        co_return false;
    }
    QPointer<FileCardPreview> self(this);
    Overlay::instance().showLoading(QStringLiteral("保存中..."));
    const QString id = kg_file::idText(m_fileMap.value("id", Json()));
    const QString name = kg_file::text(m_fileMap, "name");
    bool accepted = false;
    // A throw leaves accepted false, so a failed request ends the same way as a refusal.
    try {
        // Kind 1 identifies the file by project_p_kg_id; the others use expert_kg_id and add the
        // grant. Kind 3 goes to the outline expert call, anything else to the expert call.
        if (m_kind == 1) {
            Json body{{"project_p_kg_id", id}, {"name", name}, {"content", text}};
            accepted = co_await ProjectMaterialAPI::updateFileName(std::move(body));
        } else {
            Json body{{"expert_kg_id", id}, {"name", name}, {"content", text}, {"power_uuid", m_powerUuid}};
            auto update = m_kind == 3 ? ProjectMaterialAPI::updateOutlineExpertsFileName(std::move(body))
                                      : ProjectMaterialAPI::updateExpertsFileName(std::move(body));
            accepted = co_await std::move(update);
        }
    } catch (const std::exception&) {
    }
    // The loading overlay is shared by the application, so it is closed after failures too, and
    // before the check that this preview still exists.
    kg_busy::dismissLoading();
    if (!accepted || !self)
        co_return false;
    // Stored before the signal goes out, so a later cancel reloads the new text.
    m_fileMap["content"] = text.toStdString();
    emit saved(text);
    co_return true;
}
