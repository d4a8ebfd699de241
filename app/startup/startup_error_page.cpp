/*
 * Stacks a logo, a title, the given reason and two buttons in a centred column, and hands each
 * button's press to the callback passed in. The page keeps no state of its own: nothing here
 * closes it or changes its text after construction. The widgets are created without a parent and
 * come under this page through the layouts, so they are destroyed with it.
 */
#include "startup/startup_error_page.h"

#include "common/theme/theme_data.h"
#include "components/common/image_widget.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartupErrorPage::StartupErrorPage(
    const QString& reason, std::function<void()> onRetry, std::function<void()> onQuit, QWidget* parent)
    : QWidget(parent)
    , m_retry(new QPushButton(QStringLiteral("重试")))
    , m_quit(new QPushButton(QStringLiteral("退出")))
{
    setObjectName(QStringLiteral("startupError"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the white on the page itself, off its children.
    setStyleSheet(QStringLiteral("#startupError { background: white; }"));

    auto* title = new PlainLabel(QStringLiteral("启动失败"));
    title->setStyleSheet(QStringLiteral("color: #1F1F1F; font-size: 20px; font-weight: bold;"));
    auto* text = plainLabel(reason);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // With the word wrap, a long reason breaks into lines at most 420 pixels wide.
    text->setMaximumWidth(420);
    text->setStyleSheet(QStringLiteral("color: #616161; font-size: 14px;"));

    m_retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                          "border-radius: 4px; padding: 8px 28px; font-size: 15px; }")
                               .arg(kAccentColor.name()));
    m_quit->setStyleSheet(QStringLiteral("QPushButton { background: #EEEEEE; color: #1F1F1F; border: none; "
                                         "border-radius: 4px; padding: 8px 28px; font-size: 15px; }"));
    // With the page as context, the connection ends when the page is destroyed.
    connect(m_retry, &QPushButton::clicked, this, std::move(onRetry));
    connect(m_quit, &QPushButton::clicked, this, std::move(onQuit));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_quit);
    buttons->addSpacing(16);
    buttons->addWidget(m_retry);
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(new ImageWidget(QStringLiteral("assets/logo/logo2.png"), 72), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addLayout(buttons);
    column->addStretch();
}
