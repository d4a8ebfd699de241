#include "pages/ai_notice/ai_notice_view.h"

#include "components/common/empty_state.h"
#include "components/common/icon_image.h"
#include "components/load_more/load_more_list.h"
#include "components/slide_row/slide_row.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/ai_notice/ai_notice_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QColor kNoticePageBackground(0xF2, 0xF5, 0xFA);

QLabel* noticeText(const QString& text, const QString& sheet)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(sheet);
    return label;
}

} // namespace

AiNoticePage::AiNoticePage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<AiNoticeController>())
    , m_name(noticeText({}, QStringLiteral("font-weight: bold; color: black; font-size: 14px;")))
    , m_info(noticeText({}, QStringLiteral("color: black; font-size: 10px;")))
    , m_empty(emptyState())
{
    setObjectName(QStringLiteral("aiNoticePage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#aiNoticePage { background: %1; }").arg(kNoticePageBackground.name()));

    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(19, 0, 19, 0);
    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("aiNoticeBack"));
    back->setFlat(true);
    back->setFixedSize(28, 28);
    back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), Qt::black, 18));
    connect(back, &QPushButton::clicked, this, [] { Router::instance().back(); });
    barLine->addWidget(back);
    auto* member = new QVBoxLayout;
    member->setSpacing(2);
    member->addWidget(m_name);
    m_info->setMaximumWidth(600);
    member->addWidget(m_info);
    barLine->addLayout(member, 1);

    auto* rowsHolder = new QWidget;
    m_rows = new QVBoxLayout(rowsHolder);
    m_rows->setContentsMargins(12, 0, 12, 0);
    m_rows->setSpacing(20);
    m_list = new LoadMoreList(rowsHolder);
    m_list->setStyleSheet(QStringLiteral("QScrollArea, #loadMoreBody { background: transparent; }"));
    connect(m_list, &LoadMoreList::loadMore, m_controller, [this] { m_controller->onLoading(); });
    auto* states = new QWidget;
    m_states = new QStackedLayout(states);
    m_states->addWidget(m_empty);
    m_states->addWidget(m_list);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    auto* heading
        = noticeText(QStringLiteral("AI提醒"), QStringLiteral("font-weight: bold; color: black; font-size: 16px;"));
    heading->setContentsMargins(19, 4, 19, 8);
    column->addWidget(heading);
    column->addWidget(states, 1);

    m_controller->watch(this, [this] { rebuild(); });
    rebuild();
}

bool AiNoticePage::showsEmptyState() const
{
    return m_states->currentWidget() == m_empty;
}

QString AiNoticePage::memberLine() const
{
    return m_info->text();
}

void AiNoticePage::rebuild()
{
    m_name->setText(m_controller->userName);
    const QString info = m_controller->userInfo.isEmpty() ? QStringLiteral("--") : m_controller->userInfo;
    m_info->setText(m_info->fontMetrics().elidedText(info, Qt::ElideRight, m_info->maximumWidth()));
    const auto& reminders = m_controller->taskClocks.data;
    m_states->setCurrentWidget(reminders.isEmpty() ? m_empty : static_cast<QWidget*>(m_list));
    m_list->setFooter(m_controller->loadState, reminders.size() >= AiNoticeController::kPageSize);
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    m_rowViews.clear();
    for (int i = 0; i < reminders.size(); ++i)
        m_rows->addWidget(makeRow(i));
}

QWidget* AiNoticePage::makeRow(int index)
{
    const TaskClockDatum& reminder = m_controller->taskClocks.data.at(index);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("aiNoticeCard"));
    card->setAttribute(Qt::WA_StyledBackground);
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
    desc->setTextFormat(Qt::PlainText);
    column->addWidget(desc);

    const QString id = reminder.id;
    auto* row = new SlideRow(card,
        {{QStringLiteral("删除"), QColor(0xFF, 0x38, 0x1F),
            [this, id, index] { m_controller->deleteItem(id, index); }}},
        0.3);
    m_rowViews << row;
    return row;
}
