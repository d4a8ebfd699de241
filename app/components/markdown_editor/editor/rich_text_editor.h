// The editor view: shows an EditorController's document, keeps its selection in step with the
// controller's, draws embeds, opens links on click (read-only) or Ctrl+click, reports clicks on
// embeds, and copies and pastes Markdown text. Owned by its page.
#pragma once

#include <QTextEdit>

class EditorController;

class RichTextEditor : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextEditor(EditorController* controller, QWidget* parent = nullptr);

    EditorController* controller() const { return m_controller; }
    void setEditorReadOnly(bool readOnly);

signals:
    void linkActivated(const QString& url);
    // A click on the embed at `position` of the document.
    void embedActivated(int position);
    // Ctrl+V (or Meta+V) was pressed while the editor had focus, after the text paste ran.
    void pasteKeyPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int embedAt(const QPoint& viewportPoint) const;

    EditorController* m_controller;
};
