// The view state of one table embed in an editor: its cells, and the edit dialog that writes the
// table back into the document only on "保存". Made and kept by the Markdown editor's controller,
// one per table key.
#pragma once

#include "components/markdown_editor/document/delta.h"
#include "components/markdown_editor/table_block/table_edit_dialog.h"

#include <QObject>
#include <QPointer>
#include <functional>

class EditorController;

class TableBlockComponent : public QObject {
    Q_OBJECT
public:
    TableBlockComponent(const DocumentEmbed& embed, EditorController* editorController, int embedOffset,
        std::function<void()> onUpdate, bool readOnly, QObject* parent = nullptr);

    // A tap on the table: opens the dialog unless editing already or read-only.
    void _editTable(QWidget* dialogParent);

    bool isEditing() const { return m_isEditing; }
    const std::vector<std::vector<QString>>& cells() const { return m_cellControllers; }
    TableEditDialog* dialog() const { return m_dialog; }

private:
    void _updateTable(const std::vector<std::vector<QString>>& rows);

    std::vector<std::vector<QString>> m_cellControllers;
    EditorController* m_editorController;
    int m_embedOffset;
    std::function<void()> m_onUpdate;
    bool m_readOnly;
    bool m_isEditing = false;
    QPointer<TableEditDialog> m_dialog;
};
