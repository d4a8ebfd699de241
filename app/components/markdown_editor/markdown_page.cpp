/*
 * Joins an editor view and its toolbar to the controller shared under one tag. The constructor
 * finds or registers that controller first, because the editor and the toolbar are both built on
 * its editorController(). Clicks, pastes and embed taps then go from the widgets to the
 * controller, while read-only changes come back through the watch on rebuildId(), which runs
 * build().
 */
#include "components/markdown_editor/markdown_page.h"

#include "components/markdown_editor/editor/rich_text_editor.h"
#include "components/markdown_editor/markdown_controller.h"
#include "components/markdown_editor/markdown_toolbar.h"
#include "components/markdown_editor/table_block/table_block_component.h"
#include "framework/registry.h"

#include <QFrame>
#include <QVBoxLayout>

MarkdownPage::MarkdownPage(const QString& tag, bool showHeader, QWidget* header, QWidget* parent)
    : QWidget(parent)
    , m_tag(tag)
{
    auto& registry = Registry::instance();
    m_controller = registry.find<MarkdownController>(tag);
    // Only a page that had to create the controller takes it out of the registry again; one found
    // under the tag is left registered when the page goes.
    if (!m_controller) {
        m_controller = registry.put(std::make_unique<MarkdownController>(tag), {.tag = tag});
        m_ownsController = true;
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (showHeader && header) {
        layout->addWidget(header);
        auto* divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        layout->addWidget(divider);
    }
    m_editor = new RichTextEditor(m_controller->editorController(), this);
    m_editor->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_editor, 1);
    m_toolbar = new MarkdownToolbar(
        m_controller->editorController(), [this] { m_controller->insertTable(); },
        [this] { m_controller->pickUploadImage(); }, this);
    layout->addWidget(m_toolbar);
    m_controller->setFocusNode(m_editor);

    connect(m_editor, &RichTextEditor::linkActivated, m_controller, &MarkdownController::linkUrl);
    // tableBlock() may give null for a position, and then no dialog opens.
    connect(m_editor, &RichTextEditor::embedActivated, this, [this](int position) {
        if (auto* table = m_controller->tableBlock(position))
            table->_editTable(this);
    });
    connect(m_editor, &RichTextEditor::pasteKeyPressed, m_controller, [this] {
        if (m_editor->hasFocus())
            m_controller->_handlePaste();
    });
    // The watch covers later changes of read-only; the direct build() below sets the first state
    // without waiting for one.
    m_controller->watch(this, m_controller->rebuildId(), [this] { build(); });
    build();
}

MarkdownPage::~MarkdownPage()
{
    if (m_ownsController)
        Registry::instance().remove<MarkdownController>(m_tag);
}

void MarkdownPage::build()
{
    m_editor->setEditorReadOnly(m_controller->readOnly());
    m_toolbar->setVisible(!m_controller->readOnly());
    m_editor->viewport()->update();
}
