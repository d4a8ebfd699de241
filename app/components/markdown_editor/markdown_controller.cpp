/*
 * Drives one Markdown document: converts Markdown into deltas for the EditorController, reads it
 * back as Markdown, and inserts text, images and tables at chosen places. onInit() creates the
 * editor controller that the other methods use, so it has to run before them. Markdown insertions
 * meet in insertMarkdownAt(), and picked and pasted images both pass through uploadAndInsert().
 * The image uploader and picker are shared by all controllers in the process, while the document
 * key and the active table belong to each controller.
 */
#include "components/markdown_editor/markdown_controller.h"

#include "components/markdown_editor/dialect/delta_to_markdown.h"
#include "components/markdown_editor/dialect/markdown_to_delta.h"
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/editor/rich_text_editor.h"
#include "components/markdown_editor/editor/text_document_delta.h"
#include "components/markdown_editor/editor/text_formats.h"
#include "components/markdown_editor/safe_link.h"
#include "components/markdown_editor/table_block/table_block_component.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QUuid>

// The threshold is warning, so the qCDebug lines are silent unless logging rules enable them, and
// their arguments, such as the JSON dumps, are not evaluated then.
Q_LOGGING_CATEGORY(lcMarkdown, "tavrix.markdown_editor", QtWarningMsg)

namespace {

// Alpha, red, green, blue in 64 bits, because these values exceed a signed 32-bit int; TextFormats
// reads the low 32 bits.
constexpr qint64 kAddedBackground = 0xFF90F997;
constexpr qint64 kRemovedBackground = 0xFFFF6464;

MarkdownController::ImageUploader& uploader()
{
    // Empty until setImageUploader() is called; uploadAndInsert() tests for that and does nothing.
    static MarkdownController::ImageUploader instance;
    return instance;
}

MarkdownController::ImagePicker& picker()
{
    static MarkdownController::ImagePicker instance = [] {
        // A cancelled dialog returns an empty path, which pickUploadImage() takes as no choice.
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("选择图片"), QString(),
            QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp)"));
    };
    return instance;
}

QString freshKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

MarkdownController::MarkdownController(const QString& tag)
    : m_tag(tag)
{
}

MarkdownController::~MarkdownController() = default;

void MarkdownController::setFocusNode(RichTextEditor* view)
{
    m_focusNode = view;
}

RichTextEditor* MarkdownController::focusNode() const
{
    return m_focusNode;
}

void MarkdownController::setImageUploader(ImageUploader upload)
{
    uploader() = std::move(upload);
}

void MarkdownController::setImagePicker(ImagePicker pick)
{
    picker() = std::move(pick);
}

QString MarkdownController::screenshotFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/screenshots");
}

void MarkdownController::onInit()
{
    m_editorController = new EditorController(this);
    connect(m_editorController, &EditorController::changed, this, &MarkdownController::_onSelectionChanged);
    update({rebuildId()});
}

void MarkdownController::onClose()
{
    // Cut before teardown goes on, so a late change no longer reaches _onSelectionChanged().
    disconnect(m_editorController, nullptr, this, nullptr);
    if (m_activeTable)
        m_activeTable->deleteLater();
}

void MarkdownController::_onSelectionChanged()
{
    // While read-only, content changes are neither reported nor turned into Markdown.
    if (m_readOnly)
        return;
    onEditChange();
    // Each change converts the whole document, so the cost grows with its length.
    m_contentChangeController.add(getMarkdown());
}

void MarkdownController::clearEditor()
{
    m_editorController->clear();
}

void MarkdownController::loadMarkdown(const QString& markdown)
{
    // tableBlock() builds its keys from this value, so a table component made for the previous
    // content can't match one at the same offset in the new content.
    documentKey = freshKey();
    clearEditor();
    const auto operations = MarkdownToDelta::convert(markdown);
    qCDebug(lcMarkdown) << "loadMarkdown: " << operations.toJson().dump().c_str();
    m_editorController->setContent(operations);
    update({rebuildId()});
}

QString MarkdownController::getMarkdown() const
{
    return DeltaToMarkdown::convertFromDocument(m_editorController->document());
}

void MarkdownController::changeReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    update({rebuildId()});
}

void MarkdownController::insertTypeText(int type, const QString& text, int index)
{
    qCDebug(lcMarkdown) << "insertTypeText"
                        << "type===" << type << "text===" << text;
    // Index 0 marks the first piece of a new sequence and clears the old content; later pieces are
    // added to what is there.
    if (index == 0) {
        documentKey = freshKey();
        clearEditor();
    }
    Delta piece;
    // Type 0 is read as Markdown, 1 is shown as added and -1 as removed, both as literal text.
    // Another type leaves the piece empty, and nothing is composed.
    if (type == 0)
        piece = MarkdownToDelta::convert(text);
    else if (type == 1)
        piece.insert(text, {{InlineKey::background, kAddedBackground}});
    else if (type == -1)
        piece.insert(text, {{InlineKey::strike, true}, {InlineKey::background, kRemovedBackground}});
    if (!piece.isEmpty())
        m_editorController->compose(piece, EditorController::ChangeSource::Local);
}

void MarkdownController::insertMarkdown(const QString& markdown)
{
    insertMarkdownAt(m_editorController->baseOffset(), markdown);
}

void MarkdownController::insertMarkdownAfterParagraph(const QString& markdown)
{
    const QTextBlock paragraph = m_editorController->textDocument()->findBlock(m_editorController->baseOffset());
    // A block's length includes its closing break, so 1 means an empty paragraph.
    if (paragraph.length() <= 1) {
        insertMarkdownAt(paragraph.position(), markdown, 1); // in the empty paragraph's place
    } else if (paragraph.next().isValid()) {
        // Position plus length is the start of the next paragraph, so the insertion begins on a
        // line of its own.
        insertMarkdownAt(paragraph.position() + paragraph.length(), markdown);
    } else {
        // The document's final line break stays last: the paragraph gets a break of its own (with
        // its line attributes) before the answer, and an empty line closes the document.
        const int end = paragraph.position() + paragraph.length() - 1;
        // For a final paragraph "Hi" at position 0 the length is 3 and end is 2, just before its
        // break. The new break takes over the paragraph's attributes, such as a heading, and the
        // null values remove them from the old break, which now closes the document after the
        // answer.
        const DeltaAttributes own = TextFormats::lineAttributes(paragraph);
        DeltaAttributes cleared = DeltaAttributes::object();
        for (const auto& [key, value] : own.items())
            cleared[key] = nullptr;
        insertMarkdownAt(end, markdown, 0, Delta().insert(QStringLiteral("\n"), own), cleared);
    }
}

void MarkdownController::insertMarkdownAt(
    int position, const QString& markdown, int replaced, const Delta& before, const DeltaAttributes& after)
{
    const auto inserted = MarkdownToDelta::convert(markdown);
    qCDebug(lcMarkdown) << "insertMarkdown: " << inserted.toJson().dump().c_str();
    // The order of operations matters: what is removed or reformatted is the old text right after
    // the insertion, so both steps have to follow the inserts.
    Delta change = Delta().retain(position).append(before).append(inserted);
    if (replaced > 0)
        change.remove(replaced);
    if (!after.empty())
        change.retain(1, after);
    m_editorController->compose(change, EditorController::ChangeSource::Local);
    // The caret lands behind the inserted content: position 2, a break of 1 and content of 5 give
    // 8. Removed text came after this point and does not count.
    const int caret = position + before.length() + inserted.length();
    m_editorController->updateSelection(caret, caret, true);
    update({rebuildId()});
    // Called directly, so it also runs when read-only, where _onSelectionChanged() returns early.
    onEditChange();
}

void MarkdownController::insertImage(const QString& url, double width, double height)
{
    // The image takes the way through Markdown so that insertMarkdown() can place it like other
    // content; the breaks around it give it a line of its own.
    const auto markdown = DeltaToMarkdown::convert(Delta()
                                                       .insert(QStringLiteral("\n"))
                                                       .insert(DocumentEmbed::image(url, width, height))
                                                       .insert(QStringLiteral("\n")));
    qCDebug(lcMarkdown) << "markdown===" << markdown;
    insertMarkdown(markdown);
}

QCoro::Task<void> MarkdownController::pickUploadImage()
{
    // Without a picker, the path is empty and the task ends like a cancelled choice.
    const auto path = picker() ? picker()() : QString();
    if (path.isEmpty())
        co_return;
    co_await uploadAndInsert(path);
}

// The path is taken by value because the coroutine still needs it after the upload, when a
// caller's string may be gone.
QCoro::Task<void> MarkdownController::uploadAndInsert(QString path)
{
    if (!uploader())
        co_return;
    // The controller can be destroyed while the upload is suspended; the guarded pointer is tested
    // before a member is used again.
    QPointer self(this);
    const auto url = co_await uploader()(path);
    if (!self || url.isEmpty())
        co_return;
    // The size comes from the local file, not the uploaded one, so the file must still exist after
    // the upload. If it can't be decoded, no image is inserted.
    const auto size = getLocalWidthHeight(path);
    if (!size)
        co_return;
    qCDebug(lcMarkdown) << "widthHeight===" << size->value(QStringLiteral("width"));
    insertImage(url, size->value(QStringLiteral("width")).toDouble(), size->value(QStringLiteral("height")).toDouble());
}

std::optional<QMap<QString, QString>> MarkdownController::getLocalWidthHeight(const QString& path)
{
    QImageReader reader(path);
    const auto image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QMap<QString, QString>{
        {QStringLiteral("width"), QString::number(image.width())},
        {QStringLiteral("height"), QString::number(image.height())},
    };
}

void MarkdownController::insertTable()
{
    // Only inserts, at the start of the selection; selected text is kept and follows the new 2 by
    // 2 table.
    const int start = m_editorController->selectionStart();
    m_editorController->compose(Delta()
                                    .retain(start)
                                    .insert(QStringLiteral("\n"))
                                    .insert(DocumentEmbed::table({{QString(), QString()}, {QString(), QString()}}))
                                    .insert(QStringLiteral("\n")),
        EditorController::ChangeSource::Local);
}

TableBlockComponent* MarkdownController::tableBlock(int offset)
{
    const auto key = QStringLiteral("table-%1-%2-%3").arg(documentKey).arg(offset).arg(m_tag);
    // A table being edited is not replaced: its own key returns it, and a request for another
    // table gets null until editing ends.
    if (m_activeTable && m_activeTable->isEditing())
        return m_activeTableKey == key ? m_activeTable.data() : nullptr;
    QTextCursor at(m_editorController->textDocument());
    // QTextCursor::charFormat() describes the character before the cursor, so reading the embed at
    // offset needs the cursor one further.
    at.setPosition(offset + 1);
    const auto embed = TextFormats::embed(at.charFormat());
    if (!embed || embed->type != QLatin1String("table"))
        return nullptr;
    // Outside editing, each successful call builds a new component from the document's current
    // data. The old one is deleted later from the event loop, so pointers from earlier calls must
    // not be kept.
    if (m_activeTable)
        m_activeTable->deleteLater();
    m_activeTable = new TableBlockComponent(
        *embed, m_editorController, offset, [this] { update({rebuildId()}); }, m_readOnly, this);
    m_activeTableKey = key;
    return m_activeTable;
}

void MarkdownController::linkUrl(const QString& url)
{
    if (!url.isEmpty())
        SafeLink::open(url, SafeLink::Mailto::Allowed); // a document's links
}

QCoro::Task<void> MarkdownController::_handlePaste()
{
    // A clipboard without an image ends the task here, so a plain text paste causes no upload.
    const auto image = QApplication::clipboard()->image();
    if (image.isNull())
        co_return;
    // A private folder and a unique name: never a fixed file in the shared temporary folder.
    QDir folder(screenshotFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        co_return;
    // Only the owner may read, write or enter the folder; set on each paste, so it also applies to
    // a folder that already existed.
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryFile file(folder.filePath(QStringLiteral("截图_%1_XXXXXX.png").arg(m_tag)));
    // The file stays on disk after this coroutine has ended; QTemporaryFile replaces the XXXXXX in
    // the name with unique characters.
    file.setAutoRemove(false);
    if (!file.open() || !image.save(&file, "PNG"))
        co_return;
    // Closing writes out buffered data before the uploader and getLocalWidthHeight() open the file
    // by its path.
    file.close();
    qCDebug(lcMarkdown) << "file: " << file.fileName();
    co_await uploadAndInsert(file.fileName());
}
