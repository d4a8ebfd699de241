/*
 * Shows the phone search as a field with a clear button above a list of result rows. Typing goes
 * to AddFriendLogic, which searches after its delay and notifies; refresh() then throws the rows
 * away and builds them anew from the controller's results. The rows hold no shared state: each
 * carries its own copy of the record and passes it to the user card when tapped.
 */
#include "pages/my_friend/add_friend/add_friend_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/my_friend/add_friend/add_friend_logic.h"
#include "pages/my_friend/add_friend/is_friend/user_record.h"
#include "pages/project_list/back_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QWidget* foundUserRow(const Json& record)
{
    // The record is captured by value, so the tap does not depend on the controller's results,
    // which the next search replaces.
    auto* row = new TapArea([record] {
        Router::instance().toNamed(QStringLiteral("/is_friend"), {{QStringLiteral("data"), userRecordToMap(record)}});
    });
    row->setObjectName(QStringLiteral("foundUserRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    auto* avatar = new CircleAvatar(40);
    // The avatar lets mouse events through, so that a click on it reaches the row.
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString address = userRecordText(record, "avatar");
    if (address.isEmpty())
        avatar->setPersonIcon();
    else
        avatar->setImage(address);
    line->addWidget(avatar);
    line->addSpacing(10);
    auto* name = plainLabel(QStringLiteral("昵称：") + userRecordText(record, "nickname"));
    name->setObjectName(QStringLiteral("foundUserName"));
    line->addWidget(name, 1);
    return row;
}

} // namespace

AddFriendPage::AddFriendPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().findOrPut<AddFriendLogic>())
    , m_field(new QLineEdit)
    , m_clear(new QToolButton)
    , m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("addFriendPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("添加好友")));

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("addFriendBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* barLine = new QHBoxLayout(bar);
    barLine->setContentsMargins(12, 4, 8, 4);
    barLine->addWidget(new PlainLabel(QStringLiteral("🔍")));
    m_field->setObjectName(QStringLiteral("addFriendField"));
    m_field->setPlaceholderText(QStringLiteral("输入手机号"));
    m_field->setFrame(false);
    barLine->addWidget(m_field, 1);
    m_clear->setObjectName(QStringLiteral("addFriendClear"));
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setAutoRaise(true);
    m_clear->setCursor(Qt::PointingHandCursor);
    barLine->addWidget(m_clear);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->setSpacing(10);
    body->addWidget(bar);
    m_rows->setSpacing(1);
    body->addLayout(m_rows);
    body->addStretch();
    column->addLayout(body, 1);

    // The controller is the context object, so the connection ends when it is destroyed; m_field,
    // the sender, goes with the page that the lambda captures.
    connect(m_field, &QLineEdit::textChanged, m_logic, [this](const QString& text) { m_logic->onTextChanged(text); });
    connect(m_clear, &QToolButton::clicked, m_logic, [this] {
        // The field is emptied before the controller. Its textChanged starts a delayed search with
        // an empty text, which clearSearch() then cancels, and the refresh that follows must find
        // the field empty to hide the clear button.
        m_field->clear();
        m_logic->clearSearch();
    });
    m_logic->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        // One sheet on the page styles the children through their object names, including rows
        // added later; renaming an object drops its style. %3 is used twice and takes the same
        // text colour in both places.
        setStyleSheet(
            QStringLiteral("#addFriendPage { background: %1; } #addFriendBar, #foundUserRow { background: "
                           "%2; border-radius: 8px; } #addFriendField { background: transparent; color: "
                           "%3; font-size: 15px; padding: 6px; } #foundUserName { color: %3; font-size: "
                           "15px; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name()));
    });
    // The controller may have been registered before the page and hold results already, so the
    // first state is drawn without waiting for a notification.
    refresh();
}

QList<QWidget*> AddFriendPage::rows() const
{
    QList<QWidget*> rows;
    // Only refresh() fills this layout, and only with widgets, so each item has a widget to
    // return.
    for (int index = 0; index < m_rows->count(); ++index)
        rows.append(m_rows->itemAt(index)->widget());
    return rows;
}

void AddFriendPage::refresh()
{
    m_clear->setVisible(!m_field->text().isEmpty());
    clearLayoutNow(m_rows);
    // Entries that are not objects are skipped, because foundUserRow() reads named fields from the
    // record.
    for (const Json& record : m_logic->results)
        if (record.is_object())
            m_rows->addWidget(foundUserRow(record));
}
