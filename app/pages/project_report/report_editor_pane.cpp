// ReportEditorPane: the outline toggle and the chapter's Markdown editor with its header.
#include "pages/project_report/report_panes.h"

#include "components/common/elided_label.h"
#include "components/file_write/chat/components/last_ai_edit_preview/last_ai_edit_preview.h"
#include "components/markdown_editor/markdown_page.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/report_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the widgets once and puts no chapter data in them. The colours, chapter title, chip
// visibility and toggle arrow come from refresh(), which has to run before the pane shows anything
// useful.
ReportEditorPane::ReportEditorPane(ProjectReportLogic& logic, std::function<double()> available, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
{
    setObjectName(QStringLiteral("reportEditorPane"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("reportLeftToggle"));
    m_toggle->setFixedSize(30, 30);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setStyleSheet(QStringLiteral("QToolButton { background: #257CFF; color: white; border: none;"
                                           " border-radius: 6px; font-weight: bold; }"));
    // The width callback is moved into the click handler and called on each press, so
    // leftWidthOC() gets the width as it is at that moment and not the one at construction.
    connect(m_toggle, &QToolButton::clicked, this,
        [this, available = std::move(available)] { m_logic.leftWidthOC(available()); });
    layout->addWidget(m_toggle, 0, Qt::AlignLeft);

    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 6);
    // The title keeps its whole width and is cut, with an ellipsis, only where the row is short.
    m_chapter = elidedLine(QString(), 16, true);
    m_chapter->setObjectName(QStringLiteral("reportChapterTitle"));
    row->addWidget(m_chapter);
    row->addStretch(1);
    auto* caption = new PlainLabel(QStringLiteral("正文编辑"), header);
    caption->setObjectName(QStringLiteral("reportEditorCaption"));
    caption->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    row->addWidget(caption);
    auto* help = new PlainLabel(QStringLiteral("ⓘ"), header);
    help->setToolTip(QStringLiteral("右侧对话模块添加的内容可在此处编辑并导出。"));
    row->addWidget(help);
    row->addStretch(1);
    m_chip = new QPushButton(QStringLiteral("最近文档修改 ⓘ"), header);
    m_chip->setObjectName(QStringLiteral("reportAmendmentChip"));
    m_chip->setToolTip(QStringLiteral("文档修改最近结果"));
    m_chip->setCursor(Qt::PointingHandCursor);
    m_chip->setStyleSheet(QStringLiteral("QPushButton { background: rgba(37, 124, 255, 30); color: #257CFF;"
                                         " border: none; border-radius: 10px; padding: 3px 10px; }"));
    // There is no check for missing records here because refresh() shows the chip only when they
    // form a non-empty array. They are copied into the dialog's builder, so selecting another
    // chapter later does not change what the builder passes on.
    connect(m_chip, &QPushButton::clicked, this, [this] {
        const Json records = m_logic.selectedNode->task.records;
        Router::instance().dialog([records] { return new LastAIEditPreview(records); },
            {.name = QStringLiteral("reportLastEdit"), .width = 600});
    });
    row->addWidget(m_chip);
    m_editor = new MarkdownPage(QString::fromLatin1(ProjectReportLogic::kEditorTag), true, header, this);
    layout->addWidget(m_editor, 1);

    // The veil is a child of the pane but is not in its layout, so it can lie over the toggle and
    // the editor. Nothing sizes it automatically: refresh() and resizeEvent() set its geometry.
    m_veil = new QWidget(this);
    m_veil->setObjectName(QStringLiteral("reportEditorVeil"));
    m_veil->setAttribute(Qt::WA_StyledBackground);
    m_veil->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 25);"));
    m_veil->hide();
}

// Copies the logic's current state into the widgets and keeps none of its own. selectedNode is
// dereferenced unchecked, so it must point to a node, if only a blank one, before this runs.
void ReportEditorPane::refresh()
{
    const ReportPalette palette = ReportPalette::current();
    setStyleSheet(QStringLiteral("#reportEditorPane { background: %1; } #reportEditorCaption { color: %2; }")
                      .arg(palette.editor.name(), palette.text.name()));
    m_toggle->setText(m_logic.widths.left != 0 ? QStringLiteral("«") : QStringLiteral("»"));
    const ReportTaskModel& chapter = m_logic.selectedNode->task;
    m_chapter->setColor(palette.text);
    m_chapter->setText(chapter.question);
    // A chapter without amendments may hold null or another non-array value here, so the type is
    // tested before emptiness.
    m_chip->setVisible(chapter.records.is_array() && !chapter.records.empty());
    m_veil->setVisible(m_logic.isAutoWriting);
    m_veil->setGeometry(rect());
    // Raised last so that the veil lies above its siblings and takes the mouse while automatic
    // writing runs.
    m_veil->raise();
}

// Hides the Markdown editor but leaves the toggle, a separate child of the pane, where it was.
void ReportEditorPane::setGivenWay(bool givenWay)
{
    m_editor->setVisible(!givenWay);
}

void ReportEditorPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_veil->setGeometry(rect());
}
