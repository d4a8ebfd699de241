/*
 * Lays out the steps, the agreement row and the button around CancelAccountLogic, whose `checked`
 * flag decides the state of both the box and the button. A tap on the row or a click on the box
 * goes to the logic, whose update comes back through watch() into refresh(). The colours sit in
 * one page-wide style sheet keyed by object names and set again by the theme callback. The logic
 * must be registered before the page is built, as the constructor uses it without a check.
 */
#include "pages/ucenter/cancel_account/cancel_account_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/tap_area.h"
#include "components/common/titled_scroll_page.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/ucenter/cancel_account/cancel_account_logic.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CancelAccountPage::CancelAccountPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<CancelAccountLogic>())
    , m_box(new QCheckBox)
    , m_apply(new QPushButton(QStringLiteral("申请注销")))
{
    const TitledScrollPage frame = layOutTitledScrollPage(
        this, QStringLiteral("cancelAccountPage"), QStringLiteral("注销账号"), QStringLiteral("cancelAccountUpper"));
    QVBoxLayout* column = frame.page;
    QVBoxLayout* list = frame.content;
    list->setContentsMargins(10, 20, 10, 10);
    auto* mark = new PlainLabel(QStringLiteral("✕"));
    mark->setFixedSize(40, 40);
    mark->setAlignment(Qt::AlignCenter);
    mark->setObjectName(QStringLiteral("cancelAccountMark"));
    // Only sizes are set here. The colour and the solid border style come from the page's sheet by
    // object name, and without that style no border is drawn. The radius of 20 is half of 40,
    // which gives a circle.
    mark->setStyleSheet(QStringLiteral("font-size: 20px; border-width: 2px; border-radius: 20px;"));
    list->addWidget(mark, 0, Qt::AlignHCenter);
    list->addSpacing(16);
    auto* heading = new PlainLabel(QStringLiteral("申请注销账号"));
    heading->setObjectName(QStringLiteral("cancelAccountHeading"));
    list->addWidget(heading, 0, Qt::AlignHCenter);
    list->addSpacing(16);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("cancelAccountCard"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(10, 10, 10, 10);
    auto* intro
        = new PlainLabel(QStringLiteral("你提交的注销申请生效前，团队将进行以下验证，以保证你的账号、财产安全："));
    intro->setWordWrap(true);
    intro->setContentsMargins(16, 16, 16, 16);
    intro->setObjectName(QStringLiteral("cancelAccountNote"));
    intro->setStyleSheet(QStringLiteral("font-size: 14px;"));
    boxColumn->addWidget(intro);
    // Steps are numbered from 1, so the one at index 0 shows "1".
    for (int index = 0; index < m_logic->steps.size(); ++index)
        boxColumn->addWidget(_buildStepItem(m_logic->steps[index], index + 1));
    list->addWidget(box);
    list->addStretch();

    auto* panel = new QWidget;
    // Shares its name with the card of the steps, so one rule colours both.
    panel->setObjectName(QStringLiteral("cancelAccountCard"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(16, 16, 16, 16);
    QPointer<CancelAccountLogic> logic = m_logic;
    // Makes the whole row a target, text included. TapArea's callback has no context object to end
    // it, hence the check of `logic`.
    m_row = new TapArea([logic] {
        if (logic)
            logic->changeChecked();
    });
    auto* rowLine = new QHBoxLayout(m_row);
    rowLine->setContentsMargins(0, 0, 0, 0);
    m_box->setObjectName(QStringLiteral("cancelAccountBox"));
    rowLine->addWidget(m_box);
    auto* agreement = new PlainLabel(QStringLiteral("我已阅读并同意《重要提醒》"));
    agreement->setObjectName(QStringLiteral("cancelAccountNote"));
    rowLine->addWidget(agreement, 1);
    panelColumn->addWidget(m_row);
    panelColumn->addSpacing(16);
    m_apply->setObjectName(QStringLiteral("cancelAccountApply"));
    m_apply->setFixedHeight(50);
    m_apply->setCursor(Qt::PointingHandCursor);
    panelColumn->addWidget(m_apply);
    // Goes into the page's column and not into the content list, so the agreement and the button
    // stay apart from the steps.
    column->addWidget(panel);

    // clicked() comes from the user and not from setChecked(), so refresh() does not set this off.
    // With m_logic as the context the connection ends when the logic is destroyed, which is why
    // `logic` is used without a check.
    connect(m_box, &QCheckBox::clicked, m_logic, [logic](bool value) { logic->setChecked(value); });
    connect(m_apply, &QPushButton::clicked, m_logic, [logic] { logic->cancelAccount(); });
    m_logic->watch(this, [this] { refresh(); });
    // The notes and the green marks in colours that read on the theme's card; the disabled button is
    // the accent faded into that card.
    followTheme(this, [this](const ThemeData& theme) {
        // HexArgb keeps the alpha of the hint colour; plain name() would drop it.
        const QString note = theme.dark ? theme.hintColor.name(QColor::HexArgb) : QStringLiteral("#757575");
        const QString mark = theme.dark ? QStringLiteral("#10DC60") : QStringLiteral("#2E7D32");
        // 37, 124, 255 is the button's #257CFF in decimal, and an alpha of 128 out of 255 lets
        // about half of the card through.
        const QString faded = theme.dark ? QStringLiteral("rgba(37, 124, 255, 128)") : QStringLiteral("#9BBDF5");
        // The arguments fill %1 to %6 in order, so a new one must keep its place. %3 serves the
        // heading and the step titles, %6 both the text and the border of the marks.
        setStyleSheet(
            QStringLiteral("#cancelAccountPage, #cancelAccountUpper { background: %1; } "
                           "#cancelAccountCard { background: %2; } #cancelAccountHeading { font-size: "
                           "20px; font-weight: bold; color: %3; } #cancelAccountStepTitle { font-size: "
                           "14px; font-weight: bold; color: %3; } #cancelAccountApply { color: white; "
                           "background: #257CFF; border: none; border-radius: 4px; font-size: 16px; } "
                           "#cancelAccountApply:disabled { background: %4; } QCheckBox::indicator { "
                           "width: 26px; height: 26px; } #cancelAccountNote { color: %5; } #cancelAccountMark { "
                           "color: %6; border-style: solid; border-color: %6; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name(),
                    faded, note, mark));
    });
    // Brings the box and the button in line before the page is first seen: while the flag is
    // false, the button starts disabled.
    refresh();
}

QWidget* CancelAccountPage::_buildStepItem(const DeletionStep& step, int number)
{
    auto* item = new QWidget;
    auto* line = new QHBoxLayout(item);
    line->setContentsMargins(16, 8, 16, 8);
    auto* circle = new PlainLabel(QString::number(number));
    circle->setFixedSize(24, 24);
    circle->setAlignment(Qt::AlignCenter);
    // The same name as the large cross gives the number its green; the sheet below sets only a
    // thinner border and a radius of half the 24 pixels.
    circle->setObjectName(QStringLiteral("cancelAccountMark"));
    circle->setStyleSheet(QStringLiteral("border-width: 1px; border-radius: 12px;"));
    // Top alignment keeps the number beside the title when the texts are taller than the circle.
    line->addWidget(circle, 0, Qt::AlignTop);
    line->addSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = plainLabel(step.title);
    title->setObjectName(QStringLiteral("cancelAccountStepTitle"));
    texts->addWidget(title);
    auto* description = plainLabel(step.description);
    description->setObjectName(QStringLiteral("cancelAccountNote"));
    description->setStyleSheet(QStringLiteral("font-size: 12px;"));
    texts->addWidget(description);
    line->addLayout(texts, 1);
    return item;
}

void CancelAccountPage::refresh()
{
    // Silences toggled() and the box's other signals while it is set from the flag, so a handler
    // on them cannot send the change back to the logic.
    const QSignalBlocker quiet(m_box);
    // A click on the box has already flipped it, but a tap on the row changes only the flag, and a
    // successful request clears the flag; this line makes the box follow.
    m_box->setChecked(m_logic->checked);
    m_apply->setEnabled(m_logic->checked);
}
