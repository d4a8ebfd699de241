/*
 * Builds the user card once, then has refresh() redraw whatever depends on the state in
 * IsFriendLogic, at the end of construction and after the logic's updates. One action button
 * serves two purposes: its click handler looks at isFriend at that moment and opens either the
 * removal dialog or the friend request page. Until the friendship is known the button is disabled
 * and the first frame is held back, and refresh() releases it. The page changes no state itself; a
 * confirmed removal goes through the logic, whose next update brings the new look.
 */
#include "pages/my_friend/add_friend/is_friend/is_friend_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/tap_area.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/my_friend/add_friend/friend_verification/friend_verification_page.h"
#include "pages/my_friend/add_friend/is_friend/is_friend_logic.h"
#include "pages/my_friend/add_friend/is_friend/user_record.h"
#include "pages/project_list/back_title_bar.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

IsFriendPage::IsFriendPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().findOrPut<IsFriendLogic>())
    , m_avatar(new CircleAvatar(64))
    , m_name(plainLabel())
    , m_subtitle(plainLabel())
    , m_action(new QPushButton)
    , m_message(new QPushButton(QStringLiteral("发消息")))
{
    setObjectName(QStringLiteral("isFriendPage"));
    // A QWidget subclass does not paint a stylesheet background by itself; with this attribute Qt
    // draws it, so the #isFriendPage rule takes effect.
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("好友信息")));

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 20);
    body->setSpacing(12);
    auto* header = new QWidget;
    // The name is shared with the personal data row below, so one #isFriendCard rule gives both
    // the same background and corners.
    header->setObjectName(QStringLiteral("isFriendCard"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(16, 16, 16, 16);
    headerLine->addWidget(m_avatar);
    headerLine->addSpacing(12);
    auto* names = new QVBoxLayout;
    m_name->setObjectName(QStringLiteral("isFriendName"));
    m_subtitle->setObjectName(QStringLiteral("isFriendSubtitle"));
    names->addWidget(m_name);
    names->addWidget(m_subtitle);
    // The stretch gives the names the spare width and keeps the action button at the right edge.
    headerLine->addLayout(names, 1);
    m_action->setObjectName(QStringLiteral("isFriendAction"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setFixedHeight(34);
    headerLine->addWidget(m_action);
    body->addWidget(header);

    // The tap callback is not bound to the logic's lifetime, so it holds a guarded pointer and
    // does nothing once the logic is gone.
    QPointer<IsFriendLogic> logic = m_logic;
    m_personalData = new TapArea([logic] {
        if (logic)
            Router::instance().toNamed(QStringLiteral("/personal_data"), {{QStringLiteral("data"), logic->targetId()}});
    });
    m_personalData->setObjectName(QStringLiteral("isFriendCard"));
    m_personalData->setAttribute(Qt::WA_StyledBackground);
    auto* dataLine = new QHBoxLayout(m_personalData);
    dataLine->setContentsMargins(16, 14, 16, 14);
    auto* dataTitle = new PlainLabel(QStringLiteral("个人资料"));
    dataTitle->setObjectName(QStringLiteral("isFriendRowTitle"));
    dataLine->addWidget(dataTitle, 1);
    auto* chevron = new PlainLabel(QStringLiteral("›"));
    chevron->setStyleSheet(QStringLiteral("color: #929292; font-size: 24px;"));
    dataLine->addWidget(chevron);
    body->addWidget(m_personalData);
    body->addStretch();
    m_message->setObjectName(QStringLiteral("isFriendMessage"));
    m_message->setFixedHeight(48);
    m_message->setCursor(Qt::PointingHandCursor);
    m_message->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #257CFF; border: none; "
                                            "border-radius: 8px; font-size: 16px; }"));
    body->addWidget(m_message);
    column->addLayout(body, 1);

    // With m_logic as the context object, Qt drops this connection when the logic is destroyed, so
    // the handler needs no null check. The same holds for the message button.
    connect(m_action, &QPushButton::clicked, m_logic, [this, logic] {
        if (logic->isFriend) {
            openRemoveDialog();
            return;
        }
        // Route arguments hold QVariants, so the record travels as a map, one of the forms
        // userRecordFromArgument() reads back.
        const QVariantMap record = userRecordToMap(logic->record);
        Router::instance().to([] { return new FriendVerificationPage; }, {{QStringLiteral("data"), record}});
    });
    connect(m_message, &QPushButton::clicked, m_logic, [logic] { logic->sendMessage(); });
    // A logic found in the registry may already have its answer, and then there is nothing to wait
    // for. The hold has to come before the refresh() below, which releases it when checked is set.
    if (!m_logic->checked)
        framework::holdFirstFrame(this);
    m_logic->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        // %3 stands in two rules, so the name and the row title both take the onSurface colour.
        setStyleSheet(QStringLiteral("#isFriendPage { background: %1; } #isFriendCard { background: %2; "
                                     "border-radius: 10px; } #isFriendName { font-size: 18px; font-weight: bold; "
                                     "color: %3; } #isFriendSubtitle { color: %4; } #isFriendRowTitle { "
                                     "font-size: 16px; color: %3; }")
                          .arg(theme.colorScheme.background.name(), theme.cardColor.name(),
                              theme.colorScheme.onSurface.name(), theme.noteTextColor.name()));
    });
    refresh();
}

// Sets each state-dependent part from scratch, so it can run any number of times and in any state.
void IsFriendPage::refresh()
{
    const Json& record = m_logic->record;
    const QString nickname = userRecordText(record, "nickname");
    // An avatar that is present but empty settles for the initial without looking at faceURL. With
    // {"avatar": "", "faceURL": "x"} the letter is shown; with {"faceURL": "x"}, or a null avatar
    // beside it, x is loaded. If neither key gives an address, the last branch shows the letter
    // too.
    if (userRecordHas(record, "avatar") && userRecordText(record, "avatar").isEmpty())
        m_avatar->setLetter(CircleAvatar::initialOf(nickname));
    else if (const QString address = userRecordText(record, userRecordHas(record, "avatar") ? "avatar" : "faceURL");
             !address.isEmpty())
        m_avatar->setImage(address);
    else
        m_avatar->setLetter(CircleAvatar::initialOf(nickname));
    m_name->setText(nickname);
    // A null mobile counts as missing, so {"mobile": null, "userID": "u7"} shows u7.
    m_subtitle->setText(userRecordText(record, userRecordHas(record, "mobile") ? "mobile" : "userID"));
    // Until the friendship is known, the action's place says so (no "添加" to a friend first).
    const bool checked = m_logic->checked;
    const bool isFriend = m_logic->isFriend;
    // While the answer is pending isFriend is only a default, and a click would act on it; hence
    // the button stays disabled.
    m_action->setEnabled(checked);
    m_action->setText(!checked ? QStringLiteral("加载中...")
            : isFriend         ? QStringLiteral("解除")
                               : QStringLiteral("添加"));
    m_action->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                                           "6px; padding: 0 14px; font-size: 14px; }")
                                .arg(!checked      ? QStringLiteral("#929292")
                                        : isFriend ? QStringLiteral("#F04141")
                                                   : QStringLiteral("#257CFF")));
    // Both need an established friendship; for a stranger or during loading they leave the layout,
    // and the stretch above the message button takes up the room.
    m_personalData->setVisible(checked && isFriend);
    m_message->setVisible(checked && isFriend);
    if (checked)
        framework::releaseFirstFrame(this);
}

void IsFriendPage::openRemoveDialog()
{
    // The dialog's buttons may be pressed after the logic has gone, so the confirm handler checks
    // this pointer.
    QPointer<IsFriendLogic> logic = m_logic;
    Router::instance().dialog([logic] {
        return showConfirm({.title = QStringLiteral("提示"),
            .content = QStringLiteral("确定删除好友吗？"),
            .confirm = QStringLiteral("删除"),
            .onCancel = [] { Router::instance().back(); },
            .onConfirm =
                [logic] {
                    // The dialog is closed first, because removeFriend() runs at once up to its
                    // first wait and puts up the loading overlay.
                    Router::instance().back();
                    if (logic)
                        logic->removeFriend();
                }});
    });
}
