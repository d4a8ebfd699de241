/*
 * Builds the title bar and the page frame around it. The bar starts with empty labels, which
 * setMember fills and may fill again later. layOutMemberPage styles the page, then stacks bar,
 * heading and rows in a column that makes them children of the page.
 */
#include "components/common/member_page.h"

#include "common/theme/theme_follower.h"
#include "components/common/page_back_button.h"
#include "components/load_more/paged_rows.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MemberTitleBar::MemberTitleBar(const QString& backName, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
    , m_name(plainLabel())
    , m_line(plainLabel())
{
    setFixedHeight(56);
    auto* barLine = new QHBoxLayout(this);
    barLine->setContentsMargins(19, 0, 19, 0);
    barLine->addWidget(pageBackButton(Qt::black, backName));
    m_name->setStyleSheet(QStringLiteral("font-weight: bold; color: black; font-size: 14px;"));
    m_line->setStyleSheet(QStringLiteral("color: black; font-size: 10px;"));
    m_line->setMaximumWidth(600);
    auto* member = new QVBoxLayout;
    member->setSpacing(2);
    member->addWidget(m_name);
    member->addWidget(m_line);
    barLine->addLayout(member);
    barLine->addStretch(1);
    if (trailing)
        barLine->addWidget(trailing);
}

void MemberTitleBar::setMember(const QString& name, const QString& line)
{
    m_name->setText(name);
    const QString shown = line.isEmpty() ? QStringLiteral("--") : line;
    // QLabel clips long text without an ellipsis, so it is cut here, to the maximum width set in
    // the constructor. The full line is not kept: memberLine returns the cut text.
    m_line->setText(m_line->fontMetrics().elidedText(shown, Qt::ElideRight, m_line->maximumWidth()));
}

QString MemberTitleBar::memberLine() const
{
    return m_line->text();
}

void layOutMemberPage(QWidget* page, MemberTitleBar* bar, const QString& heading, PagedRows* rows)
{
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    page->setAttribute(Qt::WA_StyledBackground);
    // The name is read here once, so it must be set before the call; selecting by it keeps the
    // colour off the child widgets.
    page->setStyleSheet(QStringLiteral("#%1 { background: #F2F5FA; }").arg(page->objectName()));
    keepGroundTheme(page, QColor(0xF2, 0xF5, 0xFA));
    rows->list()->setStyleSheet(QStringLiteral("QScrollArea, #loadMoreBody { background: transparent; }"));
    auto* title = plainLabel(heading);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: black; font-size: 16px;"));
    title->setContentsMargins(19, 4, 19, 8);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(bar);
    column->addWidget(title);
    // The only stretch in the column, so the rows take the height that bar and heading leave.
    column->addWidget(rows, 1);
}
