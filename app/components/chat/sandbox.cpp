/*
 * Builds a chat's preview pane from the data and tab its PreviewController holds at that moment.
 * The constructor lays out header, body and footer once, and the tab and code type decide which
 * body is made; later changes of data do not reach the finished widgets. Header clicks go back to
 * the controller, while the footer buttons read its data again at the click. The web view is
 * borrowed from the controller: the constructor takes it in as a child and the destructor hands it
 * back.
 */
#include "components/chat/sandbox.h"

#include "components/chat/layer_dialog.h"
#include "components/chat_engine/knowledge_actions.h"
#include "components/chat_engine/preview_controller.h"
#include "components/chat_engine/scroll_follower.h"
#include "components/common/elided_label.h"
#include "components/common/text_button.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "utils/dialogs/file_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

namespace {

// Gives an empty string for a missing key and for a value that is not a string, so callers need no
// type checks of their own.
QString sandboxText(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// As wide as its text: the style's 80-pixel least width left the title no room.
QPushButton* sandboxButton(const QString& text, QWidget* parent)
{
    return new TextButton(text, parent);
}

} // namespace

// Delegates with default settings. A default argument in the class could not do this, because the
// member initialisers of the nested Settings are not usable until Sandbox is complete.
Sandbox::Sandbox(PreviewController& preview, ScrollFollower& scroll, QString projectId, QWidget* parent)
    : Sandbox(preview, scroll, std::move(projectId), Settings{}, parent)
{
}

Sandbox::Sandbox(
    PreviewController& preview, ScrollFollower& scroll, QString projectId, Settings settings, QWidget* parent)
    : QWidget(parent)
    , m_preview(preview)
    , m_scroll(scroll)
    , m_projectId(std::move(projectId))
    , m_settings(settings)
{
    setObjectName(QStringLiteral("sandbox"));
    // A child widget paints no background of its own by default, so the parent would show through
    // the gaps.
    setAutoFillBackground(true);
    const auto& data = m_preview.sandboxData;
    const QString type = sandboxText(data, "type");
    const bool previewTab = m_preview.codeOrPreview == PreviewController::kPreviewTab;

    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* back = sandboxButton(QStringLiteral("‹"), this);
    back->setObjectName(QStringLiteral("sandboxBack"));
    back->setVisible(m_settings.backArrow);
    // Falls back only when the title is missing or not a string; a title sent as an empty string
    // stays empty.
    const QString titleText
        = data.contains("title") && data["title"].is_string() ? sandboxText(data, "title") : QStringLiteral("无标题");
    auto* title = new ElidedLabel(titleText, this);
    title->setObjectName(QStringLiteral("sandboxTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* previewButton = sandboxButton(QStringLiteral("预览"), this);
    auto* codeButton = sandboxButton(QStringLiteral("代码"), this);
    previewButton->setCheckable(true);
    codeButton->setCheckable(true);
    previewButton->setChecked(previewTab);
    codeButton->setChecked(!previewTab);
    auto* close = sandboxButton(QStringLiteral("✕"), this);
    header->addWidget(back);
    header->addWidget(title, 1);
    header->addWidget(previewButton);
    header->addWidget(codeButton);
    header->addWidget(close);
    column->addLayout(header);

    if (previewTab) {
        const bool rendered = type == QLatin1String("language-svg") || type == QLatin1String("language-mermaid");
        if (rendered && m_preview.webView()) {
            m_webView = m_preview.webView();
            // A change of parent hides a widget, and an earlier pane's destructor hid this one
            // explicitly, so it must be shown again.
            m_webView->setParent(this);
            m_webView->show();
            column->addWidget(m_webView, 1);
        } else {
            // Two cases end here: svg or mermaid while the controller has no web view gives a
            // blank white area, and other types give the message.
            auto* none = plainLabel(rendered ? QString() : QStringLiteral("暂不支持该代码类型预览"), this);
            none->setObjectName(QStringLiteral("sandboxNoPreview"));
            none->setAlignment(Qt::AlignCenter);
            none->setStyleSheet(QStringLiteral("background: white; color: #333333;"));
            column->addWidget(none, 1);
        }
    } else {
        // Made only on the code tab; on the preview tab m_code stays null, and so does what
        // codeView() returns.
        m_code = new QPlainTextEdit(sandboxText(data, "content"), this);
        m_code->setObjectName(QStringLiteral("sandboxCode"));
        m_code->setReadOnly(true);
        m_scroll.addFollower(m_code->verticalScrollBar());
        column->addWidget(m_code, 1);
    }

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    auto* add = sandboxButton(QStringLiteral("添加"), this);
    auto* copy = sandboxButton(QStringLiteral("复制"), this);
    auto* save = sandboxButton(QStringLiteral("保存"), this);
    footer->addWidget(add);
    footer->addWidget(copy);
    footer->addWidget(save);
    column->addLayout(footer);

    // With this as the context object, the connections end with the pane, so the lambdas cannot
    // run on a destroyed one.
    connect(back, &QPushButton::clicked, this, [this] { m_preview.showRightDrawerChange(true); });
    connect(close, &QPushButton::clicked, this, [this] { m_preview.showSandboxChange(false); });
    connect(previewButton, &QPushButton::clicked, this,
        [this] { m_preview.codeOrPreviewChange(PreviewController::kPreviewTab); });
    connect(codeButton, &QPushButton::clicked, this,
        [this] { m_preview.codeOrPreviewChange(PreviewController::kCodeTab); });
    connect(add, &QPushButton::clicked, this, &Sandbox::addToKnowledge);
    connect(copy, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->setText(sandboxText(m_preview.sandboxData, "content"));
        Overlay::instance().showToast(QStringLiteral("已复制到剪贴板"));
    });
    connect(save, &QPushButton::clicked, this, [this] {
        // Takes what follows the last dash: "language-svg" gives "svg" and "language-mermaid"
        // gives "mermaid". A type without a dash is taken whole.
        const QString kind = sandboxText(m_preview.sandboxData, "type").section(u'-', -1);
        // False covers a cancelled dialog, an unsupported kind and a failed write alike, so only
        // success is announced here.
        if (downloadSvg(sandboxText(m_preview.sandboxData, "content"), kind))
            Overlay::instance().showSuccess(QStringLiteral("保存成功"));
    });
}

// Must hand the view back here, before the QWidget destructor deletes the children. The parent
// check matters when a new pane was built before this one was deleted: the view is then already
// the new pane's child and has to stay there.
Sandbox::~Sandbox()
{
    // The web view belongs to the preview controller; it outlives every pane.
    if (m_webView && m_webView->parent() == this) {
        // A widget without a parent is a top-level window, so the view is hidden before it is
        // released.
        m_webView->hide();
        m_webView->setParent(nullptr);
    }
}

void Sandbox::addToKnowledge()
{
    // The lambda takes parameters instead of captures: it is a temporary that dies after this
    // statement, while the coroutine's frame keeps its copies of the parameters across the dialog.
    [](QPointer<Sandbox> self, QString projectId) -> QCoro::Task<void> {
        const int level = co_await layer_dialog::chooseLayer();
        // The pane may have been deleted while the dialog was open, so self is tested before its
        // members are read. Level 0 means no layer was chosen.
        if (!self || level == 0)
            co_return;
        co_await knowledge_actions::addContentToKg(
            projectId, self->m_preview.sandboxData, level, self->m_settings.activeFlag);
    }(this, m_projectId);
}

QString Sandbox::extensionOf(const QString& kind)
{
    if (kind == QLatin1String("svg"))
        return QStringLiteral("svg");
    if (kind == QLatin1String("mermaid"))
        return QStringLiteral("mmd");
    if (kind == QLatin1String("text"))
        return QStringLiteral("txt");
    return {};
}

// Checks the kind before the dialog opens, so the user is not asked for a place for a file that
// cannot be written.
bool Sandbox::downloadSvg(const QString& text, const QString& kind)
{
    const QString extension = extensionOf(kind);
    if (extension.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("不支持改文件类型"));
        return false;
    }
    // The milliseconds keep proposed names apart, as in "file_1700000000000.mmd" for mermaid.
    const QString proposed = QStringLiteral("file_%1.%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(extension);
    QString path = FileDialogs::current().saveFile(
        QStringLiteral("保存%1文件").arg(kind), proposed, QStringLiteral("*.%1").arg(extension));
    if (path.isEmpty()) {
        spdlog::info("用户取消了保存操作");
        return false;
    }
    // The user may have typed a name without the extension. For svg, "a" becomes "a.svg" and
    // "a.txt" becomes "a.txt.svg", while "a.SVG" is kept, since the test ignores case.
    if (!path.toLower().endsWith(u'.' + extension))
        path += u'.' + extension;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        spdlog::error("保存{}文件失败: {}", kind.toStdString(), file.errorString().toStdString());
        return false;
    }
    return true;
}
