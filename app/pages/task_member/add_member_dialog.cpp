/*
 * Chains the two dialogs of adding members through the results the router hands back.
 * AddMemberDialog closes with kFromCompany or with nothing, and only the former opens the picker.
 * The caller's `onAdded` is captured into the picker's callback and runs once the picker closes
 * with names.
 */
#include "pages/task_member/add_member_dialog.h"

#include "components/common/dialog_frame.h"
#include "framework/router.h"
#include "pages/task_member/add_company_members_dialog.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QCoroTask>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// `colors` is placed ahead of the border rules in the same block, so it must end with a semicolon,
// as in "background: #F0F0F0; color: black;".
QPushButton* addMemberButton(const QString& text, const QString& colors)
{
    auto* button = new QPushButton(text);
    button->setFixedHeight(44);
    button->setStyleSheet(
        QStringLiteral("QPushButton { %1 border: none; border-radius: 8px; font-size: 15px; }").arg(colors));
    return button;
}

} // namespace

AddMemberDialog::AddMemberDialog(QWidget* parent)
    : QWidget(parent)
    , m_company(addMemberButton(QStringLiteral("从公司成员添加"), QStringLiteral("background: #2578FF; color: white;")))
    , m_cancel(addMemberButton(QStringLiteral("取消"), QStringLiteral("background: #F0F0F0; color: black;")))
{
    setObjectName(QStringLiteral("addMemberDialog"));
    setFixedWidth(360);
    QVBoxLayout* column = dialogFrame(this, QMargins(20, 20, 20, 20));
    column->setSpacing(12);
    column->addWidget(dialogTitle(QStringLiteral("添加成员"), 17));
    column->addWidget(m_company);
    column->addWidget(m_cancel);
    connect(m_company, &QPushButton::clicked, this, [] { Router::instance().back(kFromCompany); });
    connect(m_cancel, &QPushButton::clicked, this, [] { Router::instance().back(); });
}

void showAddMemberDialog(std::function<void()> onAdded)
{
    auto build = [] { return new AddMemberDialog; };
    auto chosen = [onAdded = std::move(onAdded)](const QVariant& result) {
        // An invalid result reads as an empty string, so "取消" ends here too.
        if (result.toString() != AddMemberDialog::kFromCompany)
            return;
        showAddCompanyMembersDialog([onAdded] {
            if (onAdded)
                onAdded();
            logger::debug(QStringLiteral("从好友添加"));
        });
    };
    // The router is the context, so the callback is not tied to the page that opened the dialog,
    // and `onAdded` has to cope with that page being gone.
    QCoro::connect(
        Router::instance().dialog(build, {.name = QStringLiteral("add_member")}), &Router::instance(), chosen);
}

void showAddCompanyMembersDialog(std::function<void()> onAdded)
{
    auto build = [] { return new AddCompanyMembersDialog; };
    auto closed = [onAdded = std::move(onAdded)](const QVariant& result) {
        // The picker passes a value to back() only after a successful add; its close control
        // passes none.
        if (!result.isValid())
            return;
        if (onAdded)
            onAdded();
        logger::debug(QStringLiteral("Selected members: ")
            + log_mask::text(result.toStringList().join(QStringLiteral(", ")).toUtf8()));
    };
    QCoro::connect(
        Router::instance().dialog(build, {.name = QStringLiteral("add_company_members"), .width = 400, .height = 520}),
        &Router::instance(), closed);
}
