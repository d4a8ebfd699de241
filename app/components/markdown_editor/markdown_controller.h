// The controller of one Markdown editor, registered under its tag ("notes", "report", ...): owns
// the editor kit's controller, loads and returns Markdown in the editor's dialect, builds the
// coloured difference view, inserts Markdown, images and tables, pastes screenshots, switches
// read-only, and reports content changes. Shown by MarkdownPage.
#pragma once

#include "components/markdown_editor/document/delta.h"
#include "framework/controller.h"
#include "framework/subject.h"

#include <QCoroTask>
#include <QMap>
#include <QPointer>
#include <functional>
#include <optional>

class EditorController;
class RichTextEditor;
class TableBlockComponent;

class MarkdownController : public Controller {
    Q_OBJECT
public:
    // Uploads a local image file; gives the uploaded file's address, or an empty text on failure.
    using ImageUploader = std::function<QCoro::Task<QString>(const QString& path)>;
    // Asks the user for one image file; an empty text when cancelled.
    using ImagePicker = std::function<QString()>;

    explicit MarkdownController(const QString& tag);
    ~MarkdownController() override;

    const QString& tag() const { return m_tag; }
    QString rebuildId() const { return QStringLiteral("markdown_editor_") + m_tag; }
    EditorController* editorController() const { return m_editorController; }
    // The editor view holding the focus this controller's screenshot paste reacts to.
    void setFocusNode(RichTextEditor* view);
    RichTextEditor* focusNode() const;

    // Called on every change while editable and after each insertMarkdown.
    std::function<void()> onEditChange = [] {};
    QString documentKey;
    bool readOnly() const { return m_readOnly; }
    PublishSubject<QString>& contentChangeStream() { return m_contentChangeController; }

    void loadMarkdown(const QString& markdown);
    QString getMarkdown() const;
    void changeReadOnly(bool readOnly);
    // One piece of a difference view: 0 Markdown, 1 added text, -1 removed text; index 0 clears.
    void insertTypeText(int type, const QString& text, int index);
    // At the caret (a heading or a block there takes the caret's line with it).
    void insertMarkdown(const QString& markdown);
    // As blocks of their own after the caret's paragraph, or in an empty paragraph's place.
    void insertMarkdownAfterParagraph(const QString& markdown);
    void insertImage(const QString& url, double width, double height);
    QCoro::Task<void> pickUploadImage();
    // The pixel size of a local image as decimal texts {"width", "height"}; nothing when the
    // file cannot be decoded.
    static std::optional<QMap<QString, QString>> getLocalWidthHeight(const QString& path);
    void insertTable();
    // The table view of the embed at `offset`, made afresh unless its dialog is open.
    TableBlockComponent* tableBlock(int offset);
    void linkUrl(const QString& url);
    // Ctrl+V in the editor: a screenshot on the clipboard is saved, uploaded and inserted.
    QCoro::Task<void> _handlePaste();

    // Where uploads and picks go; set once at start-up (tests replace them).
    static void setImageUploader(ImageUploader uploader);
    static void setImagePicker(ImagePicker picker);
    // The private folder for pasted screenshots.
    static QString screenshotFolder();

protected:
    void onInit() override;
    void onClose() override;

private:
    // Inserts `before`, then the Markdown at `position`, replacing the `replaced` characters after
    // it; `after` formats the line break that follows.
    void insertMarkdownAt(int position, const QString& markdown, int replaced = 0, const Delta& before = {},
        const DeltaAttributes& after = DeltaAttributes::object());
    void _onSelectionChanged();
    QCoro::Task<void> uploadAndInsert(QString path);
    void clearEditor();

    QString m_tag;
    EditorController* m_editorController = nullptr;
    QPointer<RichTextEditor> m_focusNode;
    bool m_readOnly = false;
    PublishSubject<QString> m_contentChangeController;
    QPointer<TableBlockComponent> m_activeTable;
    QString m_activeTableKey;
};
