/*
 * Shows the received friend requests as rows that are rebuilt from NewFriendLogic's list on every
 * update. A tap on a pending row's button opens a confirmation dialog, whose two choices call the
 * logic. When the service has agreed, the logic changes handleResult and updates, and rebuild()
 * then draws the row with its outcome in place of the button. The page keeps no copy of the
 * requests.
 */
#include "pages/my_friend/new_friend/new_friend_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/layout_utils.h"
#include "components/common/rich_label.h"
#include "components/common/titled_scroll_page.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/my_friend/new_friend/new_friend_logic.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The decision dialog of one request; a tap outside decides nothing.
void openDecision(QPointer<NewFriendLogic> logic, const FriendApplicationInfo& request)
{
    // The request is captured by value and the logic by guarded pointer: the dialog can outlast
    // the row it was opened from, which any rebuild replaces.
    Router::instance().dialog([logic, request] {
        return showConfirm({.title = QStringLiteral("新的好友"),
            .content = QStringLiteral("是否同意加他为好友"),
            .cancel = QStringLiteral("拒绝"),
            .confirm = QStringLiteral("同意"),
            .onCancel =
                [logic, request] {
                    // The dialog is closed first, and even if the logic has gone; only then is the
                    // refusal sent.
                    Router::instance().back();
                    if (logic)
                        logic->notAcceptFriend(request);
                },
            .onConfirm =
                [logic, request] {
                    Router::instance().back();
                    if (logic)
                        logic->acceptFriend(request);
                }});
    });
}

// Builds one row without a parent; the page's layout adopts it. The row is a snapshot of the
// request: a later change of state shows only when the row is built anew.
QWidget* requestRow(QPointer<NewFriendLogic> logic, const FriendApplicationInfo& request)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("newFriendRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    auto* avatar = new CircleAvatar(44);
    const QString name = request.fromNickname.value_or(QString());
    const QString face = request.fromFaceURL.value_or(QString());
    // Without a picture the avatar falls back to an initial taken from the nickname, which may
    // itself be empty.
    if (face.isEmpty())
        avatar->setLetter(CircleAvatar::initialOf(name));
    else
        avatar->setImage(face);
    line->addWidget(avatar);
    line->addSpacing(10);
    auto* texts = new QVBoxLayout;
    auto* title = plainLabel(name);
    title->setObjectName(QStringLiteral("newFriendName"));
    texts->addWidget(title);
    // An absent and an empty message are treated alike: no label is added, and the name stands
    // alone.
    if (request.reqMsg && !request.reqMsg->isEmpty()) {
        auto* message = plainLabel(*request.reqMsg);
        message->setObjectName(QStringLiteral("newFriendMessage"));
        texts->addWidget(message);
    }
    line->addLayout(texts, 1);
    // 0 means still unanswered and gives the button. Of the other values 1 reads as accepted and
    // any other as refused: -1 gives a red mark and "已拒绝".
    if (request.handleResult == 0) {
        auto* accept = new QPushButton(QStringLiteral("接受"));
        accept->setObjectName(QStringLiteral("newFriendAccept"));
        accept->setCursor(Qt::PointingHandCursor);
        accept->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #257CFF; border: none; "
                                             "border-radius: 4px; padding: 6px 14px; }"));
        // The row is the connection's context object, so the handler goes away with the row.
        QObject::connect(accept, &QPushButton::clicked, row, [logic, request] { openDecision(logic, request); });
        line->addWidget(accept);
    } else {
        const bool accepted = request.handleResult == 1;
        const QString note = currentTheme().noteTextColor.name();
        auto* state = richLabel(QStringLiteral("<span style=\"color:%1\">✔</span> %2"),
            {accepted ? note : QStringLiteral("#F04141"),
                accepted ? QStringLiteral("已同意") : QStringLiteral("已拒绝")});
        state->setObjectName(QStringLiteral("newFriendState"));
        state->setStyleSheet(QStringLiteral("color: %1;").arg(note));
        line->addWidget(state);
    }
    return row;
}

} // namespace

NewFriendPage::NewFriendPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().findOrPut<NewFriendLogic>())
    , m_rows(new QVBoxLayout)
    , m_loading(plainLabel(QStringLiteral("加载中...")))
{
    QVBoxLayout* list = layOutTitledScrollPage(
        this, QStringLiteral("newFriendPage"), QStringLiteral("新的好友"), QStringLiteral("newFriendList"))
                            .content;
    // The loading label, the rows and the stretch share this column. The rows have a layout of
    // their own so that rebuild() can empty it without touching the other two.
    list->setContentsMargins(0, 8, 0, 8);
    m_rows->setSpacing(1);
    m_loading->setObjectName(QStringLiteral("newFriendLoading"));
    m_loading->setAlignment(Qt::AlignCenter);
    list->addWidget(m_loading);
    list->addLayout(m_rows);
    list->addStretch();
    // Held until the requests have come or failed; rebuild() releases it, so this has to precede
    // the call at the end of the constructor.
    if (!m_logic->loaded)
        framework::holdFirstFrame(this);
    m_logic->watch(this, [this] { rebuild(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(QStringLiteral("#newFriendPage, #newFriendList { background: %1; } #newFriendRow { "
                                     "background: %2; } #newFriendName { color: %3; font-size: 15px; } "
                                     "#newFriendMessage, #newFriendLoading { color: %4; font-size: 13px; }")
                          .arg(theme.colorScheme.background.name(), theme.cardColor.name(),
                              theme.colorScheme.onSurface.name(), theme.noteTextColor.name()));
    });
    // Shows what a logic found in the registry may already hold; for a new one that is still
    // fetching, it leaves the loading label in view.
    rebuild();
}

QList<QWidget*> NewFriendPage::rows() const
{
    QList<QWidget*> rows;
    // Only rebuild() fills this layout, and only with widgets, so each item has one.
    for (int index = 0; index < m_rows->count(); ++index)
        rows.append(m_rows->itemAt(index)->widget());
    return rows;
}

void NewFriendPage::rebuild()
{
    // The old rows have to go first, or every update would add the whole list again below them.
    clearLayoutDetached(m_rows);
    QPointer<NewFriendLogic> logic = m_logic;
    for (const FriendApplicationInfo& request : m_logic->friends)
        m_rows->addWidget(requestRow(logic, request));
    // Depends on loaded and not on the list being empty: after a failed first fetch the label
    // disappears and no rows show.
    m_loading->setVisible(!m_logic->loaded);
    if (m_logic->loaded)
        framework::releaseFirstFrame(this);
}
