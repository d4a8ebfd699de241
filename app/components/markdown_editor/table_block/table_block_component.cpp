/*
 * Holds one table's cells and runs its edit dialog. _editTable() opens the dialog without
 * blocking, and its finished signal brings accepted rows to _updateTable(), which replaces the
 * embed in the document and then calls onUpdate.
 */
#include "components/markdown_editor/table_block/table_block_component.h"

#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/table_block/table_edit_dialog.h"

TableBlockComponent::TableBlockComponent(const DocumentEmbed& embed, EditorController* editorController,
    int embedOffset, std::function<void()> onUpdate, bool readOnly, QObject* parent)
    : QObject(parent)
    , m_cellControllers(embed.tableRows())
    , m_editorController(editorController)
    , m_embedOffset(embedOffset)
    , m_onUpdate(std::move(onUpdate))
    , m_readOnly(readOnly)
{
}

void TableBlockComponent::_editTable(QWidget* dialogParent)
{
    if (m_isEditing || m_readOnly)
        return;
    m_isEditing = true;
    m_dialog = new TableEditDialog(m_cellControllers, dialogParent);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::finished, this, [this](int result) {
        // WA_DeleteOnClose deletes the dialog later, from the event loop, so its fields can still
        // be read here. The editing flag falls only after the write, and also after a rejection.
        if (result == QDialog::Accepted && m_dialog)
            _updateTable(m_dialog->rows());
        m_isEditing = false;
    });
    m_dialog->open();
}

// Writes the saved rows over the embed as one local edit.
void TableBlockComponent::_updateTable(const std::vector<std::vector<QString>>& rows)
{
    m_cellControllers = rows;
    // The embed counts as one character. With offset 12 the change keeps 12 characters, removes
    // the old table and inserts the new one there, so the offset must still be the embed's own.
    m_editorController->compose(Delta().retain(m_embedOffset).remove(1).insert(DocumentEmbed::table(rows)),
        EditorController::ChangeSource::Local);
    if (m_onUpdate)
        m_onUpdate();
}
