/*
 * Builds a fixed 30 by 30 widget that holds a flat button and, as a second child, a dark bubble
 * with two lines of text. The bubble's visibility is taken once from `m_open`.
 */
#include "pages/task_control/right_menu.h"

#include "framework/plain_label.h"

#include <QFrame>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

RightMenu::RightMenu(QWidget* parent)
    : QWidget(parent)
    , m_button(new QToolButton(this))
    , m_bubble(new QFrame(this))
{
    setFixedSize(30, 30);
    m_button->setObjectName(QStringLiteral("taskRightMenu"));
    m_button->setText(QStringLiteral("⋯"));
    m_button->setAutoRaise(true);
    m_button->setFixedSize(30, 30);
    m_button->setStyleSheet(QStringLiteral("QToolButton { font-size: 22px; border: none; }"));

    // Set on the bubble, the sheet also styles the labels inside it.
    m_bubble->setStyleSheet(QStringLiteral("QFrame { background: #333; border-radius: 6px; } "
                                           "QLabel { color: white; font-size: 12px; padding: 4px 8px; }"));
    auto* entries = new QVBoxLayout(m_bubble);
    entries->addWidget(new PlainLabel(QStringLiteral("将我的任务分配给我的团队")));
    entries->addWidget(new PlainLabel(QStringLiteral("已完成项目查看")));
    // `m_open` already has its value from the class, false, so the bubble is hidden explicitly and
    // doesn't appear along with its parent.
    m_bubble->setVisible(m_open);
}
