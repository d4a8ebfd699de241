/*
 * Draws the grouped conversations as one compact column for a narrow pane. rebuild() runs once at
 * construction and again whenever watchShown() calls it, clearing the column and refilling it
 * through addGroup() and makeRow(). Headers, rows and separating lines all go into the same
 * layout, with no card widget around a group. The view has the controller registered when there is
 * none but does not remove it, and it holds it through a QPointer because it can go away first.
 */
#include "pages/project_notice/project_notice_page_model.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "components/common/empty_state.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "components/slide_row/slide_row.h"
#include "pages/project_notice/notice_avatar.h"
#include "pages/project_notice/notice_grouping.h"
#include "pages/project_notice/notice_row.h"
#include "pages/project_notice/project_notice_controller.h"

#include <QFrame>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

// The least height of a row in pixels: content that asks for 48 still gets 60, content that asks
// for 72 gets 72.
constexpr int kMinRowHeight = 60;

QWidget* thinLine()
{
    auto* line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(currentTheme().dark ? "#2E3440" : "#E8ECF2"));
    return line;
}

} // namespace

ProjectNoticePageModel::ProjectNoticePageModel(QWidget* parent)
    : QWidget(parent)
    , m_controller(ProjectNoticeController::findOrPut())
    , m_scroll(new QScrollArea)
{
    const ThemeData& theme = currentTheme();
    setObjectName(QStringLiteral("projectNoticeDrawer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#projectNoticeDrawer { background: %1; }").arg(theme.cardColor.name()));

    auto* rowsHolder = new QWidget;
    m_rows = new QVBoxLayout(rowsHolder);
    m_rows->setContentsMargins(8, 0, 8, 8);
    m_rows->setSpacing(0);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there takes the same width whether or not the rows overflow, so the
    // texts keep their room when the list grows past the view.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setWidget(rowsHolder);

    auto* states = new QWidget;
    m_states = new QStackedLayout(states);
    // Added first and so index 0, which rebuild() selects for the empty state; the list is index
    // 1.
    m_states->addWidget(emptyState());
    m_states->addWidget(m_scroll);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(states);

    m_controller->watchShown(this, [this] { rebuild(); });
    rebuild();
}

void ProjectNoticePageModel::rebuild()
{
    clearLayoutNow(m_rows);
    const QList<ProjectNoticeModel> groups = m_controller ? m_controller->noticeList : QList<ProjectNoticeModel>();
    // "暂无数据" only once a load has shown there is none; before, the list stands empty.
    m_states->setCurrentIndex(groups.isEmpty() && m_controller && m_controller->hasLoaded() ? 0 : 1);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        addGroup(groups[i]);
        // Lines stand only between groups: three groups get two lines, a single group none.
        // addGroup() does the same for its rows.
        if (i + 1 < groups.size())
            m_rows->addWidget(thinLine());
    }
    m_rows->addStretch();
}

void ProjectNoticePageModel::addGroup(const ProjectNoticeModel& group)
{
    // A group without a name gets no header at all, as an empty label would still take up the 14
    // pixels of its vertical margins.
    if (!group.project.name.isEmpty()) {
        auto* header = elidedLine(group.project.name, 13, true);
        header->setObjectName(QStringLiteral("groupName"));
        header->setContentsMargins(4, 10, 4, 4);
        m_rows->addWidget(header);
    }
    for (qsizetype i = 0; i < group.conversations.size(); ++i) {
        m_rows->addWidget(makeRow(group.conversations[i], group.project.id));
        if (i + 1 < group.conversations.size())
            m_rows->addWidget(thinLine());
    }
}

QWidget* ProjectNoticePageModel::makeRow(const ConversationInfo& row, const QString& projectId)
{
    const NoticeRow notice = makeNoticeRow(m_controller, row, projectId);
    TapArea* content = notice.content;
    content->setObjectName(QStringLiteral("noticeRow"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#noticeRow { background: %1; }").arg(currentTheme().cardColor.name()));
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(4, 6, 4, 6);
    line->addWidget(new NoticeAvatar(row, 36, true));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Group chats share one fixed title here, whatever their showName; another row without a
    // showName gets an empty title.
    auto* title
        = elidedLine(isGroupConversation(row) ? QStringLiteral("群聊") : row.showName.value_or(QString()), 13, true);
    title->setObjectName(QStringLiteral("rowTitle"));
    texts->addWidget(title);
    const QString preview = noticePreview(row);
    // The time is part of the preview line, so a row without a preview shows no time either.
    if (!preview.isEmpty()) {
        auto* second = elidedLine(preview + QStringLiteral("  ") + noticeTime(row.latestMsgSendTime), 11, false);
        second->setObjectName(QStringLiteral("rowPreview"));
        texts->addWidget(second);
    }
    line->addLayout(texts, 1);
    // Read only once the texts are in the layout, because the size hint depends on them.
    notice.frame->setFixedHeight(std::max(kMinRowHeight, content->sizeHint().height()));
    return notice.frame;
}
