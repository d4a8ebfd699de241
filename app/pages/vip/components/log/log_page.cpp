/*
 * Shows the controller's rows as cards in a scroll area with a status line below them. Controller
 * notifications lead to refresh(), which adds the cards still missing and sets the footer. More
 * pages are requested in two ways: fillView() asks while the content is too short to scroll, and
 * scrollCameToRest() asks near the end of the range. Both rely on loadMore() to ignore calls while
 * a request is running or after the last page.
 */
#include "pages/vip/components/log/log_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/layout_utils.h"
#include "framework/frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/vip/components/log/log_controller.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Builds a card from a snapshot of the row; nothing updates it later. The object names tie its
// parts to the page's style sheet.
QWidget* logRowCard(const UserLogModel& row)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("logRow"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto* first = new QHBoxLayout;
    auto* content = plainLabel(LogController::formatLogContent(row));
    content->setObjectName(QStringLiteral("logContent"));
    content->setWordWrap(true);
    first->addWidget(content, 1);
    auto* price = plainLabel(LogController::formatPrice(row.price));
    price->setObjectName(QStringLiteral("logPrice"));
    first->addWidget(price);
    column->addLayout(first);
    auto* time = plainLabel(LogController::formatTime(row.createdAt));
    time->setObjectName(QStringLiteral("logTime"));
    column->addWidget(time);
    return card;
}

} // namespace

LogPage::LogPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<LogController>())
    , m_title(nullptr)
    , m_scroll(new QScrollArea)
    , m_rowsBox(new QWidget)
    , m_rows(new QVBoxLayout)
    , m_footer(new PlainLabel)
{
    setObjectName(QStringLiteral("logPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new BackTitleBar(m_controller->title);
    // Takes the first label found inside the bar as its title. The result can be null, so
    // refresh() checks it before use.
    m_title = bar->findChild<QLabel*>();
    column->addWidget(bar);

    m_rowsBox->setObjectName(QStringLiteral("logList"));
    auto* list = new QVBoxLayout(m_rowsBox);
    list->setContentsMargins(15, 12, 15, 12);
    list->setSpacing(10);
    m_rows->setSpacing(10);
    // Cards live in a nested layout of their own, so the footer stays below them and an index in
    // m_rows matches an index in the controller's rows.
    list->addLayout(m_rows);
    m_footer->setObjectName(QStringLiteral("logFooter"));
    m_footer->setAlignment(Qt::AlignCenter);
    list->addWidget(m_footer);
    list->addStretch();
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_rowsBox);
    column->addWidget(m_scroll, 1);

    QScrollBar* scrollBar = m_scroll->verticalScrollBar();
    // While the user drags the slider, value changes are ignored, otherwise passing the end
    // briefly would already load a page; the release handler below checks the final position.
    // Wheel and keyboard scrolling come through here directly.
    connect(scrollBar, &QScrollBar::valueChanged, this, [this, scrollBar] {
        if (!scrollBar->isSliderDown())
            scrollCameToRest();
    });
    connect(scrollBar, &QScrollBar::sliderReleased, this, [this] { scrollCameToRest(); });
    // Covers range changes without new rows, such as a taller window in which the cards no longer
    // fill the view.
    connect(scrollBar, &QScrollBar::rangeChanged, this, [this] { fillView(); });
    m_controller->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(
            QStringLiteral("#logPage, #logList { background: %1; } #logRow { background: %2; "
                           "border-radius: 10px; border: 1px solid rgba(0, 0, 0, 18); } #logContent { "
                           "font-weight: bold; color: %3; } #logPrice { font-weight: bold; color: %4; } "
                           "#logTime { color: %5; font-size: 12px; } #logFooter { color: %5; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name(),
                    theme.primaryColor.name(), theme.noteTextColor.name()));
    });
    // The controller may already hold rows or be loading by now, and the watch reports only later
    // changes.
    refresh();
}

QList<QWidget*> LogPage::rowCards() const
{
    QList<QWidget*> cards;
    // m_rows receives nothing but cards, so each item has a widget.
    for (int index = 0; index < m_rows->count(); ++index)
        cards.append(m_rows->itemAt(index)->widget());
    return cards;
}

void LogPage::refresh()
{
    if (m_title)
        m_title->setText(m_controller->title);
    const QList<UserLogModel>& rows = m_controller->rows;
    // Fewer rows than cards means the list was restarted: log() empties the rows and notifies
    // before it sends its request. The old cards then go, and the count starts again from 0.
    if (rows.size() < m_shownRows) {
        clearLayoutNow(m_rows);
        m_shownRows = 0;
    }
    // Continues from the cards already shown, so going from 10 to 20 rows builds only the ten new
    // ones and leaves the others in place.
    for (; m_shownRows < rows.size(); ++m_shownRows)
        m_rows->addWidget(logRowCard(rows[m_shownRows]));
    // Loading takes precedence over the end message. An empty list that is not loading leaves the
    // footer blank.
    if (m_controller->loading)
        m_footer->setText(QStringLiteral("加载中..."));
    else if (!m_controller->hasMore && !rows.isEmpty())
        m_footer->setText(QStringLiteral("没有更多数据了"));
    else
        m_footer->clear();
    // The range may stay 0 with the new rows: look once they are laid out.
    if (!m_controller->loading && m_controller->hasMore)
        framework::runAfterNextFrame(this, [this] { fillView(); });
}

void LogPage::fillView()
{
    // An empty list is left alone because its first page comes from log(), while loadMore() would
    // ask for the page after it. A maximum above 0 means the user can scroll, so scrolling takes
    // over.
    if (m_controller->rows.isEmpty() || m_scroll->verticalScrollBar()->maximum() > 0)
        return;
    m_controller->loadMore(); // nothing while a page is on its way or after the last
}

void LogPage::scrollCameToRest()
{
    const QScrollBar* bar = m_scroll->verticalScrollBar();
    // True from four fifths of the range on: with a maximum of 500, from value 400, as 400 * 5
    // equals 500 * 4. Multiplying avoids the rounding of an integer division. Without the first
    // check, a range of 0 would pass as 0 >= 0.
    if (bar->maximum() > 0 && bar->value() * 5 >= bar->maximum() * 4)
        m_controller->loadMore();
}
