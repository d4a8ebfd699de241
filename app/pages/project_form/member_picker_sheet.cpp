/*
 * Shows the organisation's members as a list of check boxes over the controller's choice. A tick
 * is turned into a new id list for onUserChanged, whose update comes back through the watch to
 * rebuild, and rebuild sets the boxes from chosenIds. The controller therefore holds the choice,
 * and the list only mirrors it.
 */
#include "pages/project_form/member_picker_sheet.h"

#include "components/common/sheet_frame.h"
#include "framework/router.h"
#include "pages/project_form/project_form_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

MemberPickerSheet::MemberPickerSheet(ProjectFormController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_list(new QListWidget)
{
    setObjectName(QStringLiteral("memberPickerSheet"));
    QVBoxLayout* column = sheetFrame(this, Qt::white, QStringLiteral("选择成员"));
    column->addWidget(m_list, 1);

    // The choice keeps the order of ticking: a ticked member joins its end, an unticked one leaves.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Setting an item's data or check state also emits itemChanged; without this check rebuild
        // would report its own writes as the user's ticks.
        if (m_rebuilding)
            return;
        // A copy is needed, because onUserChanged empties chosenIds before it reads its argument.
        QList<qint64> ids = m_controller->chosenIds;
        const qint64 id = item->data(Qt::UserRole).toLongLong();
        // Removing first avoids a duplicate. From 3, 7, ticking 5 gives 3, 7, 5, and then
        // unticking 3 gives 7, 5.
        ids.removeAll(id);
        if (item->checkState() == Qt::Checked)
            ids.append(id);
        m_controller->onUserChanged(ids);
    });

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: #E5E5E5; border: none; border-radius: 6px; "
                                         "padding: 8px; }"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_controller->onUserChanged({});
        Router::instance().back();
    });
    auto* confirm = new QPushButton(QStringLiteral("确认"));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                          "border-radius: 6px; padding: 8px; }"));
    // Nothing is left to save, as each tick has already reached the controller.
    connect(confirm, &QPushButton::clicked, this, [] { Router::instance().back(); });
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);

    m_controller->watch(this, ProjectFormController::kPopupId, [this] { rebuild(); });
    rebuild();
}

void MemberPickerSheet::rebuild()
{
    m_rebuilding = true;
    const auto& members = m_controller->orgMembers;
    // The items stay while the members do: a change may come from one of them.
    if (m_list->count() != members.size()) {
        m_list->clear();
        for (const OrgUsersListModal& member : members) {
            auto* item = new QListWidgetItem(ProjectFormController::memberLabel(member), m_list);
            // The id travels with the item, so namesakes stay distinct and no row number has to
            // match the member list.
            item->setData(Qt::UserRole, member.id);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        }
    }
    // Runs even when the items were kept, so the boxes also follow a choice changed elsewhere.
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const bool chosen = m_controller->chosenIds.contains(item->data(Qt::UserRole).toLongLong());
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    m_rebuilding = false;
}
