// The material library of one project, as both the full-page library and the material panel keep
// it: the records of `projectId`, uploading a local file into it and deleting a record. The two
// controllers differ only in how many records they load and whether they stay idle without a
// project.
#pragma once

#include "framework/controller.h"
#include "model/project/project_kg_model.h"
#include "models/message.h"

#include <QCoroTask>
#include <QList>

class MaterialLibraryController : public Controller {
    Q_OBJECT
public:
    QString projectId;
    QList<ProjectKgModel> materialList;

    // The first page of the library; an older answer arriving late is dropped.
    QCoro::Task<void> getProjectKgList();
    // Asks for a file, uploads it through the IM service and stores it as a record.
    QCoro::Task<void> onPickFile();
    // Stores the message as a record, then reloads the library.
    QCoro::Task<void> onTapKgMenu(Message message);
    // Asks, then deletes every row with that id (sending the management grant).
    QCoro::Task<void> delProjectKgList(QString id);

protected:
    struct Loading {
        int listSize; // records asked for at once
        bool needsProject; // without a project id nothing is loaded or uploaded
    };
    explicit MaterialLibraryController(Loading loading);

private:
    Loading m_loading;
    quint64 m_loadSerial = 0;
};
