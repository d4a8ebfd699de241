// The controller of "/project_kg", the full-page material library of one project (route argument
// "project_id"; without one the page stays empty and sends nothing): the first 200 records,
// uploads and deletes. Registered by ProjectKgBinding; leaves with the route.
#pragma once

#include "framework/controller.h"
#include "model/project/project_kg_model.h"
#include "models/message.h"

#include <QCoroTask>
#include <QList>

class ProjectKgController : public Controller {
    Q_OBJECT
public:
    static constexpr int kListSize = 200;

    QString projectId;
    QList<ProjectKgModel> materialList;

    QCoro::Task<void> getProjectKgList();
    QCoro::Task<void> onPickFile();
    QCoro::Task<void> onTapKgMenu(Message message);
    // Asks, then deletes every row with that id (sending the management grant, as the panel does).
    QCoro::Task<void> delProjectKgList(QString id);

protected:
    void onInit() override;

private:
    quint64 m_loadSerial = 0;
};
