/*
 * Lays out a row of logo, name and three buttons, and applies what the user does there to
 * window(), the top-level widget around the strip. The maximise button and a double click share
 * toggleMaximised(), which ends in refreshMaximiseIcon(). That method reads the state from the
 * window each time, so the strip holds no copy that could go stale.
 */
#include "components/floating_note/window_title_strip.h"

#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "framework/png_image.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace {

QToolButton* windowButton(QWidget* parent, LineIcons::Kind icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    // As tall as the strip, so the hover ground fills its full height; the 20-pixel icon leaves 10
    // pixels on each side.
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(20, 20));
    button->setIcon(LineIcons::icon(icon, Qt::white));
    button->setToolTip(plainToolTip(tip));
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; color: white; }"
                                         "QToolButton:hover { background: rgba(255, 255, 255, 51); }"));
    return button;
}

} // namespace

WindowTitleStrip::WindowTitleStrip(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    // Without this attribute a plain QWidget subclass does not paint its style sheet's background.
    // The object name in the selector keeps that background off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("windowTitleStrip"));
    setStyleSheet(QStringLiteral("#windowTitleStrip { background: #242322; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 0, 0);
    layout->setSpacing(0);
    auto* logo = new PlainLabel(this);
    logo->setPixmap(QPixmap::fromImage(readPng(QStringLiteral(":/assets/logo/logo.png"))
                                           .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    auto* name = new PlainLabel(QStringLiteral("澜川知策"), this);
    name->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    layout->addWidget(logo);
    layout->addSpacing(10);
    layout->addWidget(name);
    layout->addStretch();
    m_minimise = windowButton(this, LineIcons::Kind::Minimise, QStringLiteral("最小化"));
    m_maximise = windowButton(this, LineIcons::Kind::Maximise, QStringLiteral("最大化"));
    m_close = windowButton(this, LineIcons::Kind::Close, QStringLiteral("关闭"));
    layout->addWidget(m_minimise);
    layout->addWidget(m_maximise);
    layout->addWidget(m_close);
    connect(m_minimise, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    connect(m_maximise, &QToolButton::clicked, this, &WindowTitleStrip::toggleMaximised);
    // close() sends a close event, which the window may still refuse.
    connect(m_close, &QToolButton::clicked, this, [this] { window()->close(); });
}

void WindowTitleStrip::mousePressEvent(QMouseEvent* event)
{
    // windowHandle() is null until the window has a native one. From startSystemMove() on, the
    // window system carries the drag, so no move events are handled here.
    if (event->button() == Qt::LeftButton && window()->windowHandle())
        window()->windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void WindowTitleStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base handler is left out because it would call mousePressEvent() and start a window move
    // as well.
    if (event->button() == Qt::LeftButton)
        toggleMaximised();
}

void WindowTitleStrip::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ParentChange && window())
        window()->installEventFilter(this);
}

bool WindowTitleStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowStateChange)
        refreshMaximiseIcon();
    // The base returns false, so the window still handles its own event.
    return QWidget::eventFilter(watched, event);
}

void WindowTitleStrip::toggleMaximised()
{
    auto* top = window();
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
    refreshMaximiseIcon();
}

void WindowTitleStrip::refreshMaximiseIcon()
{
    const bool maximised = window()->isMaximized();
    m_maximise->setIcon(LineIcons::icon(maximised ? LineIcons::Kind::Restore : LineIcons::Kind::Maximise, Qt::white));
    m_maximise->setToolTip(plainToolTip(maximised ? QStringLiteral("还原") : QStringLiteral("最大化")));
}
