#include "pages/ai_project_task/ai_project_task_role_picker.h"

#include "components/common/sheet_frame.h"
#include "framework/plain_label.h"
#include "framework/router.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QPushButton* roleCard(const AiProjectTaskController::Role& role)
{
    auto* card = new QPushButton;
    card->setObjectName(QStringLiteral("roleCard"));
    card->setCursor(Qt::PointingHandCursor);
    card->setStyleSheet(QStringLiteral("#roleCard { background: #F5F7FA; border: none; border-radius: 10px; "
                                       "text-align: left; }"));
    auto* lines = new QVBoxLayout(card);
    lines->setSizeConstraint(QLayout::SetMinimumSize); // a button's own size knows nothing of its labels
    lines->setContentsMargins(16, 12, 16, 12);
    lines->setSpacing(4);
    auto* title = plainLabel(role.title);
    title->setObjectName(QStringLiteral("roleTitle"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px; color: #222;"));
    auto* subTitle = plainLabel(role.subTitle);
    subTitle->setObjectName(QStringLiteral("roleSubTitle"));
    subTitle->setWordWrap(true);
    subTitle->setStyleSheet(QStringLiteral("font-size: 12px; color: #8E9AB0;"));
    for (QLabel* label : {title, subTitle}) {
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(label);
    }
    return card;
}

DialogOptions rolePickerOptions()
{
    return {.name = QStringLiteral("ai_project_task_roles"), .maxHeightRatio = 0.7};
}

} // namespace

AiProjectTaskRolePicker::AiProjectTaskRolePicker(AiProjectTaskController* controller, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aiProjectTaskRolePicker"));
    QVBoxLayout* column = sheetFrame(this, Qt::white, QStringLiteral("选择角色"));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("roleCards"));
    cards->setStyleSheet(QStringLiteral("#roleCards { background: white; }"));
    auto* list = new QVBoxLayout(cards);
    list->setContentsMargins(16, 8, 16, 16);
    list->setSpacing(10);
    QPointer<AiProjectTaskController> owner(controller);
    for (const AiProjectTaskController::Role& role : controller->roles()) {
        QPushButton* card = roleCard(role);
        connect(card, &QPushButton::clicked, this, [owner, role] {
            if (owner)
                owner->selectRole(role);
            Router::instance().back();
        });
        list->addWidget(card);
    }
    list->addStretch();
    scroll->setWidget(cards);
    column->addWidget(scroll, 1);
}

// As high as the sheet may be: the router's height share of the window (70 %).
QSize AiProjectTaskRolePicker::sizeHint() const
{
    return {QWidget::sizeHint().width(), QWIDGETSIZE_MAX};
}

QCoro::Task<void> AiProjectTaskRolePicker::show(AiProjectTaskController* controller)
{
    QPointer<AiProjectTaskController> owner(controller);
    const auto content = [owner]() -> QWidget* { return owner ? new AiProjectTaskRolePicker(owner) : new QWidget; };
    const DialogOptions options = rolePickerOptions();
    co_await Router::instance().bottomSheet(content, options);
}
