// The preview of one knowledge file (`fileCardPreview`): its text as Markdown, read-only until
// "开启编辑", then editable and saved back by the file's kind (1 project, 2 expert, 3 outline
// expert). Works on a copy of the opening panel's record and reports a saved text, which the
// panel writes into its own record. Shown as a dialog's content; the editor's controller
// "fileCardPreview" stays registered for later previews.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QWidget>

class MarkdownController;
class QPushButton;
class QLabel;

class FileCardPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kEditorTag = "fileCardPreview";

    FileCardPreview(int kind, Json fileMap, QString powerUuid, QWidget* parent = nullptr);

    bool editing() const { return m_editing; }
    MarkdownController* editor() const { return m_editor; }
    const Json& fileMap() const { return m_fileMap; }

    void fileEditChange(bool editing);
    // Saves `text` as the file's content; true when the server took it.
    QCoro::Task<bool> editFileContent(QString text);

signals:
    void saved(const QString& content);
    void closeRequested();

private:
    void build();
    QString storedContent() const;

    const int m_kind;
    Json m_fileMap;
    const QString m_powerUuid;
    bool m_editing = false;
    MarkdownController* m_editor = nullptr;
    QPushButton* m_editButton = nullptr;
    QLabel* m_editingNote = nullptr;
    QWidget* m_buttons = nullptr;
};
