// The organisation page's dialogs: the department actions list, the name dialogs of adding a
// sub-department and renaming, and the delete confirmations of a department and of a post. Each
// opens over the window as a router dialog that a tap outside does not close.
#pragma once

#include <QString>

class OrganizationalManagementLogic;

void showDepartmentActions(OrganizationalManagementLogic* logic, const QString& nodeId);
void showAddDepartmentDialog(OrganizationalManagementLogic* logic, const QString& parentId);
void showEditDepartmentDialog(OrganizationalManagementLogic* logic, const QString& nodeId, const QString& name);
void showDeleteConfirmDialog(OrganizationalManagementLogic* logic, const QString& nodeId);
void showDeleteExecutiveDialog(OrganizationalManagementLogic* logic, const QString& postId);
