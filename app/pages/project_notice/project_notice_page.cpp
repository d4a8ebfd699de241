/*
 * Draws the project conversation list as a scrolling column of cards. The constructor lays out a
 * title bar above a stack of two states, the empty notice and the cards, and hands rebuild() to
 * the controller's watchShown(). Each rebuild() clears the column and fills it again from the
 * controller's groups: makeGroup() builds one card per group and makeRow() one row per
 * conversation, with the group's project id passed down to the row. The destructor takes the
 * controller out of the registry.
 */
#include "pages/project_notice/project_notice_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/elided_label.h"
#include "components/common/empty_state.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "components/common/zuv_custom_app_bar.h"
#include "components/slide_row/slide_row.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/project_notice/notice_avatar.h"
#include "pages/project_notice/notice_grouping.h"
#include "pages/project_notice/notice_row.h"
#include "pages/project_notice/project_notice_controller.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

ProjectNoticePage::ProjectNoticePage(QWidget* parent)
    : QWidget(parent)
    , m_controller(ProjectNoticeController::findOrPut())
    , m_empty(emptyState())
{
    setObjectName(QStringLiteral("projectNoticePage"));
    setAttribute(Qt::WA_StyledBackground);
    followTheme(this, [this](const ThemeData& current) {
        setStyleSheet(
            QStringLiteral("#projectNoticePage { background: %1; }").arg(current.colorScheme.background.name()));
    });
    auto* bar = new ZuvCustomAppBar({.title = QStringLiteral("澜川知策")});
    bar->titleLabel()->setAlignment(Qt::AlignCenter);

    auto* groupsHolder = new QWidget;
    m_groups = new QVBoxLayout(groupsHolder);
    m_groups->setContentsMargins(16, 8, 16, 16);
    m_groups->setSpacing(12);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("noticeScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(groupsHolder);
    // The second selector reaches through the viewport to groupsHolder, so the page's own
    // background shows between the cards.
    scroll->setStyleSheet(
        QStringLiteral("#noticeScroll, #noticeScroll > QWidget > QWidget { background: transparent; }"));

    auto* states = new QWidget;
    m_states = new QStackedLayout(states);
    // The order of these two calls fixes the indexes rebuild() selects: 0 is the empty notice, 1
    // the list.
    m_states->addWidget(m_empty);
    m_states->addWidget(scroll);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(states, 1);

    m_controller->watchShown(this, [this] { rebuild(); });
    // The controller may already hold groups when the page is made, so the first drawing does not
    // wait for a change.
    rebuild();
}

ProjectNoticePage::~ProjectNoticePage()
{
    Registry::instance().remove<ProjectNoticeController>();
}

bool ProjectNoticePage::showsEmptyState() const
{
    return m_states->currentWidget() == m_empty;
}

void ProjectNoticePage::rebuild()
{
    clearLayoutNow(m_groups);
    // The implicitly shared copy keeps the loop below valid even if the controller's list is
    // replaced meanwhile. A destroyed controller leaves the QPointer null, and the page then draws
    // no groups.
    const QList<ProjectNoticeModel> groups = m_controller ? m_controller->noticeList : QList<ProjectNoticeModel>();
    // "暂无数据" only once a load has shown there is none; before, the list stands empty.
    m_states->setCurrentIndex(groups.isEmpty() && m_controller && m_controller->hasLoaded() ? 0 : 1);
    for (const ProjectNoticeModel& group : groups)
        m_groups->addWidget(makeGroup(group));
    // Takes up the spare height, so that a few cards stay at the top instead of being spread over
    // the view.
    m_groups->addStretch();
}

QWidget* ProjectNoticePage::makeGroup(const ProjectNoticeModel& group)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("noticeGroup"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The selector names the card, which keeps the background and the rounded corners off the
    // labels and rows inside it.
    card->setStyleSheet(
        QStringLiteral("#noticeGroup { background: %1; border-radius: 12px; }").arg(currentTheme().cardColor.name()));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto* name = elidedLine(group.project.name, 15, true);
    name->setObjectName(QStringLiteral("groupName"));
    column->addWidget(name);
    for (const ConversationInfo& row : group.conversations)
        column->addWidget(makeRow(row, group.project.id));
    return card;
}

QWidget* ProjectNoticePage::makeRow(const ConversationInfo& row, const QString& projectId)
{
    const NoticeRow notice = makeNoticeRow(m_controller, row, projectId);
    TapArea* content = notice.content;
    content->setObjectName(QStringLiteral("noticeRow"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setAttribute(Qt::WA_Hover);
    // The transparent border already takes its pixel at rest, so the content does not shift when
    // hovering colours it. A factor of 100 would leave the colour as it is; 106 darkens it
    // slightly.
    content->setStyleSheet(QStringLiteral("#noticeRow { background: %1; border-radius: 8px; border: 1px solid "
                                          "transparent; } #noticeRow:hover { background: %2; border-color: #DCE3EE; }")
                               .arg(currentTheme().canvasColor.name(), currentTheme().cardColor.darker(106).name()));
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(8, 8, 8, 8);
    line->addWidget(new NoticeAvatar(row, 44, false));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* top = new QHBoxLayout;
    auto* title = elidedLine(row.showName.value_or(QString()), 14, true);
    title->setObjectName(QStringLiteral("rowTitle"));
    top->addWidget(title, 1);
    auto* time = plainLabel(noticeTime(row.latestMsgSendTime));
    time->setObjectName(QStringLiteral("rowTime"));
    time->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 12px;"));
    top->addWidget(time);
    texts->addLayout(top);
    const QString preview = noticePreview(row);
    if (!preview.isEmpty()) {
        auto* previewLine = elidedLine(preview, 12, false);
        previewLine->setObjectName(QStringLiteral("rowPreview"));
        texts->addWidget(previewLine);
    }
    line->addLayout(texts, 1);
    // The height comes from the filled layout, so this has to follow the last child added; a row
    // without a preview comes out lower.
    notice.frame->setFixedHeight(content->sizeHint().height());
    return notice.frame;
}
