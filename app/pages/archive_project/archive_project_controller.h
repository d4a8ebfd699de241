// The archived projects' state and operations: ten a page, a search by name, putting a project
// back among those in progress and deleting it. Lives while the route "/archive_project" is open.
#pragma once

#include "pages/project_list/paged_project_controller.h"

class ArchiveProjectController : public PagedProjectController {
    Q_OBJECT
public:
    explicit ArchiveProjectController(QObject* parent = nullptr);

    // action "recover" or "del".
    QCoro::Task<void> menuSelected(QString action, QString projectId);

protected:
    void onInit() override;
};
