/*
 * Lets the user write the text of a friend request and send it. Each edit is first cut to the
 * allowed length and then handed to FriendVerificationLogic, whose notification brings the counter
 * and the colour of the send button up to date. The button itself stays clickable with an empty
 * text; the controller answers that case with a toast.
 */
#include "pages/my_friend/add_friend/friend_verification/friend_verification_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/edit_line_height.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/my_friend/add_friend/friend_verification/friend_verification_logic.h"
#include "pages/project_list/back_title_bar.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

FriendVerificationPage::FriendVerificationPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().findOrPut<FriendVerificationLogic>())
    , m_field(new QPlainTextEdit)
    , m_counter(plainLabel())
    , m_send(new QPushButton(QStringLiteral("发送")))
{
    setObjectName(QStringLiteral("friendVerificationPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new BackTitleBar(QStringLiteral("好友验证"));
    m_send->setObjectName(QStringLiteral("friendVerificationSend"));
    m_send->setFlat(true);
    m_send->setCursor(Qt::PointingHandCursor);
    // Relies on BackTitleBar using a QGridLayout, whose cell in row 0, column 2 takes the button.
    // Changing that layout means changing this place as well.
    if (auto* grid = qobject_cast<QGridLayout*>(bar->layout()))
        grid->addWidget(m_send, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(bar);
    auto* caption = new PlainLabel(QStringLiteral("发送好友申请"));
    caption->setObjectName(QStringLiteral("friendVerificationCaption"));
    column->addWidget(caption);

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("friendVerificationBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* boxColumn = new QVBoxLayout(box);
    m_field->setObjectName(QStringLiteral("friendVerificationField"));
    m_field->setPlaceholderText(QStringLiteral("请输入验证信息"));
    m_field->setFrameShape(QFrame::NoFrame);
    // Room for five lines of text plus 16 pixels.
    m_field->setFixedHeight(editLinesHeight(m_field->font(), 5) + 16);
    boxColumn->addWidget(m_field);
    m_counter->setObjectName(QStringLiteral("friendVerificationCounter"));
    boxColumn->addWidget(m_counter, 0, Qt::AlignRight);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->addWidget(box);
    body->addStretch();
    column->addLayout(body, 1);

    QPointer<FriendVerificationLogic> logic = m_logic;
    connect(m_field, &QPlainTextEdit::textChanged, m_logic, [this] {
        // The cut must come before the text is read, so that the controller receives only what the
        // field still shows.
        guardLength();
        m_logic->onTextChanged(m_field->toPlainText());
    });
    // The lambda needs nothing of the page, only the guarded pointer to the controller, which is
    // also the connection's context.
    connect(m_send, &QPushButton::clicked, m_logic, [logic] { logic->sendVerification(); });
    m_logic->watch(this, FriendVerificationLogic::kSendButtonId, [this] { refreshSendButton(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(QStringLiteral("#friendVerificationPage { background: %1; } #friendVerificationCaption { "
                                     "color: %4; padding: 10px 16px; } #friendVerificationBox { background: "
                                     "%2; border-radius: 8px; } #friendVerificationField { background: transparent; "
                                     "color: %3; font-size: 15px; } #friendVerificationCounter { color: %4; }")
                          .arg(theme.colorScheme.background.name(), theme.cardColor.name(),
                              theme.colorScheme.onSurface.name(), theme.noteTextColor.name()));
        // The button's colour lies in a style sheet of its own, which the page's sheet above does
        // not change, so it has to be made again for the new theme.
        refreshSendButton();
    });
}

// Keeps the field within kMaxLength by putting back its first 20 UTF-16 units: after a paste that
// makes 25, the last 5 go, wherever the paste went in. Texts within the limit return early, which
// leaves the cursor where the user has it.
void FriendVerificationPage::guardLength()
{
    const QString text = m_field->toPlainText();
    if (text.size() <= FriendVerificationLogic::kMaxLength)
        return;
    // Without the blocker setPlainText() would emit textChanged and enter the handler again from
    // within itself.
    const QSignalBlocker quiet(m_field);
    m_field->setPlainText(text.left(FriendVerificationLogic::kMaxLength));
    // setPlainText() leaves the cursor at the start, where further typing would go in front of the
    // text.
    m_field->moveCursor(QTextCursor::End);
}

// Reads the controller's text, not the field's, so it must run after onTextChanged() has stored
// it. Five units show as "5/20" with the link colour; an empty text shows "0/20" with the muted
// note colour.
void FriendVerificationPage::refreshSendButton()
{
    const QString& text = m_logic->text;
    m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(FriendVerificationLogic::kMaxLength));
    m_send->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; font-size: 16px; border: none; color: %1; }")
                              .arg((text.isEmpty() ? currentTheme().noteTextColor : currentTheme().linkColor).name()));
}
