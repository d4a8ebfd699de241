/*
 * Shows the controller's reminders as cards that slide to reveal a delete button. The page keeps
 * no data of its own: the controller's notifications lead to rebuild(), which redraws the title,
 * the list state and the cards from its fields. Pull-ups and deletions go back to the controller,
 * whose update brings the change onto the screen.
 */
#include "pages/ai_notice/ai_notice_view.h"

#include "components/common/layout_utils.h"
#include "components/common/member_page.h"
#include "components/load_more/paged_rows.h"
#include "components/slide_row/slide_row.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/ai_notice/ai_notice_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Fills the box behind a reminder's text; name() turns it into "#f2f5fa" for the style sheet.
const QColor kNoticePageBackground(0xF2, 0xF5, 0xFA);

QLabel* noticeText(const QString& text, const QString& sheet)
{
    auto* label = plainLabel(text);
    label->setStyleSheet(sheet);
    return label;
}

} // namespace

// The controller is looked up once and used without a null check, so it must be registered before
// the page is created and outlive its use here.
AiNoticePage::AiNoticePage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<AiNoticeController>())
    , m_bar(new MemberTitleBar(QStringLiteral("aiNoticeBack")))
    , m_rows(new PagedRows(QMargins(12, 0, 12, 0), 20))
{
    setObjectName(QStringLiteral("aiNoticePage"));
    layOutMemberPage(this, m_bar, QStringLiteral("AI提醒"), m_rows);
    connect(m_rows->list(), &LoadMoreList::loadMore, m_controller, [this] { m_controller->onLoading(); });

    m_controller->watch(this, [this] { rebuild(); });
    // Draws what the controller already holds, without waiting for its next update.
    rebuild();
}

LoadMoreList* AiNoticePage::list() const
{
    return m_rows->list();
}

bool AiNoticePage::showsEmptyState() const
{
    return m_rows->showsEmptyState();
}

QString AiNoticePage::memberLine() const
{
    return m_bar->memberLine();
}

void AiNoticePage::rebuild()
{
    m_bar->setMember(m_controller->userName, m_controller->userInfo);
    const auto& reminders = m_controller->taskClocks.data;
    // The last argument becomes true once a full page is loaded: false for 998 reminders, true for
    // 999.
    m_rows->showState(reminders.isEmpty(), m_controller->loadState, reminders.size() >= AiNoticeController::kPageSize);
    QVBoxLayout* rows = m_rows->rows();
    clearLayout(rows);
    // These are plain pointers to the rows just cleared from the layout, so both must be emptied
    // together.
    m_rowViews.clear();
    for (int i = 0; i < reminders.size(); ++i)
        rows->addWidget(makeRow(i));
}

// `index` must be a valid position in the current list. It is also kept for the delete action,
// which stays in step because rebuild() makes new rows after each update.
QWidget* AiNoticePage::makeRow(int index)
{
    const TaskClockDatum& reminder = m_controller->taskClocks.data.at(index);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("aiNoticeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the white rounded background to the card, so the labels inside keep
    // their own styles.
    card->setStyleSheet(QStringLiteral("#aiNoticeCard { background: white; border-radius: 10px; }"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->addWidget(noticeText(QStringLiteral("生成时间：") + AiNoticeController::formatDate(reminder.createTime),
                       QStringLiteral("font-size: 10px; color: #333;")),
        0, Qt::AlignTop);
    top->addStretch();
    auto* due = new QVBoxLayout;
    due->setSpacing(0);
    due->addWidget(
        noticeText(QStringLiteral("提醒时间"), QStringLiteral("font-size: 10px; color: #333;")), 0, Qt::AlignRight);
    auto* dueDate = noticeText(AiNoticeController::formatDate(reminder.time),
        QStringLiteral("font-size: 20px; font-weight: bold; color: #2578FF;"));
    dueDate->setObjectName(QStringLiteral("aiNoticeDue"));
    due->addWidget(dueDate, 0, Qt::AlignRight);
    top->addLayout(due);
    column->addLayout(top);
    auto* desc = noticeText(reminder.desc,
        QStringLiteral("font-size: 14px; color: #222; background: %1; border-radius: 6px; padding: 8px;")
            .arg(kNoticePageBackground.name()));
    desc->setObjectName(QStringLiteral("aiNoticeDesc"));
    desc->setWordWrap(true);
    // Shows markup in a reminder's text literally instead of rendering it.
    desc->setTextFormat(Qt::PlainText);
    column->addWidget(desc);

    // Copied because `reminder` refers into the controller's list, which can change before the
    // click. deleteItem() compares this id with the row at `index`.
    const QString id = reminder.id;
    auto* row = new SlideRow(card,
        {{QStringLiteral("删除"), QColor(0xFF, 0x38, 0x1F),
            [this, id, index] { m_controller->deleteItem(id, index); }}},
        0.3);
    m_rowViews << row;
    return row;
}
