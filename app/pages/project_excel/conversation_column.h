// The spreadsheet assistant's left column: "新建会话" and one item per conversation (name, its
// edit and delete buttons, the creation time), the current one on a light blue ground; the rename
// and delete dialogs. Follows the controller's conversation list and current id. Owned by the page.
#pragma once

#include "utils/json.h"
#include <QWidget>

class ProjectExcelController;
class QPushButton;
class QVBoxLayout;

class ConversationColumn : public QWidget {
    Q_OBJECT
public:
    explicit ConversationColumn(ProjectExcelController* controller, QWidget* parent = nullptr);

    QPushButton* newButton() const { return m_new; }
    // The items in list order.
    QList<QWidget*> items() const { return m_items; }

    static void showEditDialog(ProjectExcelController* controller, const Json& conversation);
    static void showDeleteDialog(ProjectExcelController* controller, const Json& conversation);

private:
    void rebuild();
    QWidget* buildConversationItem(const Json& conversation, bool isCurrent);

    ProjectExcelController* m_controller;
    QPushButton* m_new;
    QVBoxLayout* m_list;
    QList<QWidget*> m_items;
};
