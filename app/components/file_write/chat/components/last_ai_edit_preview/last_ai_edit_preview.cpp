/*
 * Shows a list of typed text pieces in a Markdown editor that the user cannot edit, under a title
 * and a close button. The constructor finds or registers the controller, creates the editor page
 * with the same tag, lets fill() write the pieces and then locks the document. The controller is
 * registered as permanent and reused by the next preview, so fill() has to clear what the last one
 * wrote, even when there is nothing to show.
 */
#include "components/file_write/chat/components/last_ai_edit_preview/last_ai_edit_preview.h"

#include "components/markdown_editor/markdown_controller.h"
#include "components/markdown_editor/markdown_page.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_report/report_palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LastAIEditPreview::LastAIEditPreview(Json records, QWidget* parent)
    : QWidget(parent)
    , m_records(std::move(records))
{
    const ReportPalette palette = ReportPalette::current();
    setObjectName(QStringLiteral("lastAIEditPreview"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#lastAIEditPreview { background: %1; border-radius: 10px; }")
                      .arg(ReportPalette::dark() ? palette.dialog.name() : QStringLiteral("white")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    auto* head = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("最近文档修改"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(palette.text.name()));
    head->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("lastAIEditClose"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, [] { Router::instance().back(); });
    head->addWidget(close);
    layout->addLayout(head);

    const QString tag = QString::fromLatin1(kTag);
    auto& registry = Registry::instance();
    // Looked up first, so that a second preview takes over the registered controller instead of
    // registering another under the same tag.
    m_controller = registry.find<MarkdownController>(tag);
    if (!m_controller)
        m_controller = registry.put(std::make_unique<MarkdownController>(tag), {.tag = tag, .permanent = true});
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("lastAIEditBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("#lastAIEditBox { border: 1px solid %1; border-radius: 10px; }").arg(palette.divider.name()));
    box->setMaximumHeight(600);
    auto* boxLayout = new QVBoxLayout(box);
    m_editor = new MarkdownPage(tag, false, nullptr, box);
    boxLayout->addWidget(m_editor);
    layout->addWidget(box, 1);
    setMinimumHeight(360);
    fill();
    // Must follow fill(), which turns read-only off in order to write.
    m_controller->changeReadOnly(true);
}

void LastAIEditPreview::fill()
{
    // Each piece goes to the start of the document, so the last is written first; index 0 clears.
    m_controller->changeReadOnly(false);
    int index = 0;
    // For pieces A, B, C the calls are C with 0, B with 1, A with 2, which leaves A at the top.
    // Anything but an array skips the loop.
    for (auto it = m_records.rbegin(); m_records.is_array() && it != m_records.rend(); ++it, ++index) {
        const auto& record = *it;
        // A usable piece is an integer type followed by a text. Others are skipped but still
        // counted, so index 0 goes to the last piece alone and a later one cannot clear what is
        // already written.
        if (!record.is_array() || record.size() < 2 || !record[0].is_number_integer() || !record[1].is_string()) {
            if (index == 0)
                m_controller->insertTypeText(2, QString(), 0); // still clears what an earlier preview left
            continue;
        }
        m_controller->insertTypeText(record[0].get<int>(), QString::fromStdString(record[1].get<std::string>()), index);
    }
    // Reached with 0 only when no piece was visited: an empty array or no array at all.
    if (index == 0)
        m_controller->insertTypeText(2, QString(), 0);
}
