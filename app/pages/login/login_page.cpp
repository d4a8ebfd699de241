/*
 * Builds the login page once and from then on keeps it in step with its controller. Typed text,
 * the eye icon, the agreement tick and the button press all go to LoginLogic; its notifications
 * come back through rebuild(), which sets the password's echo mode, the icon, the tick and the
 * button from the controller's state. The texts flow one way only: rebuild() does not write into
 * the two edits, so typing is not disturbed.
 */
#include "pages/login/login_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/card_shadow.h"
#include "components/common/icon_image.h"
#include "framework/plain_label.h"
#include "framework/png_image.h"
#include "framework/registry.h"
#include "pages/login/agreement_row.h"
#include "pages/login/floating_label_field.h"
#include "pages/login/login_logic.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kCardMaxWidth = 400;

// The logo clipped to a circle of radius 50.
class CircleLogo : public QWidget {
public:
    CircleLogo()
        : m_image(QPixmap::fromImage(readPng(QStringLiteral(":/assets/logo/logo2.png"))))
    {
        setFixedSize(100, 100);
    }

protected:
    // The clip has to be set before the pixmap is drawn. The widget is fixed at 100 x 100, so the
    // ellipse in its rect is a circle of radius 50; the image is stretched to the same square,
    // whatever its own size.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        painter.setClipPath(circle);
        painter.drawPixmap(rect(), m_image);
    }

private:
    QPixmap m_image;
};

QLabel* productName()
{
    auto* name = new PlainLabel(QStringLiteral("澜川知策"));
    QFont font = name->font();
    font.setPixelSize(20);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    name->setFont(font);
    name->setStyleSheet(QStringLiteral("color: #858585;"));
    return name;
}

} // namespace

LoginPage::LoginPage()
{
    // Comes first, because the lambdas made in buildCard() and the calls at the end go through
    // m_logic. The registry takes the ownership; the page keeps a plain pointer.
    m_logic = Registry::instance().put(std::make_unique<LoginLogic>());
    setObjectName(QStringLiteral("loginPage"));
    setAttribute(Qt::WA_StyledBackground);
    // The "#loginPage" selector keeps the background to this widget; a rule without a selector
    // would be inherited by the child widgets too.
    setStyleSheet(QStringLiteral("#loginPage { background: white; }"));

    // The app bar: no title, no back button.
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(currentTheme().colorScheme.background.name()));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("loginContent"));
    content->setStyleSheet(QStringLiteral("#loginContent { background: white; }"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    // This stretch and the one at the end centre the content vertically. They have space to fill
    // because the scroll area resizes its widget to the viewport; in a low window they shrink to
    // nothing and the page scrolls.
    column->addStretch();
    column->addWidget(new CircleLogo, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(productName(), 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(buildCard(), 0, Qt::AlignHCenter);
    column->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(bar);
    page->addWidget(scroll, 1);

    m_logic->watch(this, [this] { rebuild(); });
    // Shows the starting state, agreement unticked, password hidden and button disabled. It needs
    // the widgets that buildCard() creates, so it must stay after it.
    rebuild();
}

QWidget* LoginPage::buildCard()
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("loginCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#loginCard { background: white; border-radius: 12px; }"));
    card->setMaximumWidth(kCardMaxWidth);
    card->setMinimumWidth(280);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The shadow's corner radius repeats the 12px border radius of the card's style sheet; change
    // both together.
    CardShadow::attach(card, {.blurRadius = 12, .offset = {0, 2}, .color = QColor(0, 0, 0, 40), .cornerRadius = 12});

    m_account = new FloatingLabelField(QStringLiteral("输入账号"), QStringLiteral("assets/icons/user.svg"));
    m_password = new FloatingLabelField(QStringLiteral("输入密码"), QStringLiteral("assets/icons/eye_off.svg"));
    // Appended to the field's own style sheet, since setStyleSheet() replaces the previous text.
    // The mask character shows only while rebuild() has the echo mode on Password.
    m_password->edit()->setStyleSheet(
        m_password->edit()->styleSheet() + QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));
    // The account icon is mere decoration and lets clicks through; the password's icon is the
    // visibility switch.
    m_account->iconButton()->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(
        m_account->edit(), &QLineEdit::textChanged, this, [this](const QString& text) { m_logic->setAccount(text); });
    connect(
        m_password->edit(), &QLineEdit::textChanged, this, [this](const QString& text) { m_logic->setPassword(text); });
    connect(m_password->iconButton(), &QToolButton::clicked, this, [this] { m_logic->togglePasswordHidden(); });

    m_agreement = new AgreementRow([this](bool value) { m_logic->agreeChanged(value); });

    m_loginButton = new QPushButton(QStringLiteral("登录"));
    m_loginButton->setFixedHeight(50);
    m_loginButton->setCursor(Qt::PointingHandCursor);
    // The disabled rule stands after the hover rule: of equally specific rules the later one wins.
    m_loginButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; font-size: 16px; font-weight: bold; border: none; "
                       "border-radius: 4px; }"
                       "QPushButton:hover { background: #3D8BFF; }"
                       "QPushButton:disabled { background: #E0E0E0; color: #9E9E9E; }")
            .arg(kAccentColor.name()));
    // login() takes the form by value, so the running sign-in works on the texts as they were at
    // the click, whatever is typed afterwards.
    connect(m_loginButton, &QPushButton::clicked, this, [this] { m_logic->login(m_logic->form()); });

    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(12);
    column->addWidget(m_account);
    column->addWidget(m_password);
    column->addSpacing(4);
    column->addWidget(m_agreement);
    column->addSpacing(8);
    column->addWidget(m_loginButton);
    return card;
}

void LoginPage::rebuild()
{
    const bool hidden = m_logic->passwordHidden();
    m_password->edit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    m_password->setIcon(hidden ? QStringLiteral("assets/icons/eye_off.svg") : QStringLiteral("assets/icons/eye.svg"));
    m_agreement->checkBox()->setChecked(m_logic->agreed());
    m_loginButton->setEnabled(m_logic->agreed());
}

QPushButton* LoginPage::jumpText(std::function<void()> onTap, const QString& text)
{
    auto* link = new QPushButton(text);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; "
                                       "font-size: 14px; padding: 0; }")
                            .arg(kAccentColor.name()));
    // The link is also the connection's context, so the callback lives as long as the button;
    // whatever onTap captures must last that long too.
    QObject::connect(link, &QPushButton::clicked, link, std::move(onTap));
    return link;
}
