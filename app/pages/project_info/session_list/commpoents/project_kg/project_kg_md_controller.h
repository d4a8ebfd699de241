// The material panel's controller: the project's material library (loaded whole), the section
// shown (page type 1 library, 2 knowledge-graph bases, 3 external information), uploads into the
// library, adding a record to a knowledge layer and deleting records. Registered permanently by
// the first panel and handed to every later one.
#pragma once

#include "framework/controller.h"
#include "model/project/project_kg_model.h"
#include "models/message.h"

#include <QCoroTask>
#include <QList>

class ProjectKgMdController : public Controller {
    Q_OBJECT
public:
    static constexpr int kLibraryPage = 1;
    static constexpr int kKagPage = 2;
    static constexpr int kExternalPage = 3;

    // The registered instance, registered now when there is none.
    static ProjectKgMdController* shared();

    QString projectId;
    QList<ProjectKgModel> materialList;
    int pageType = kLibraryPage;

    QCoro::Task<void> getProjectKgList();
    void pageTypeChange(int type);
    // Asks for a file, uploads it through the IM service and stores it as a record.
    QCoro::Task<void> onPickFile();
    // Stores the message as a record, then reloads the library.
    QCoro::Task<void> onTapKgMenu(Message message);
    // Adds the record to knowledge layer `level` (1 core, 2 special, 3 support); true on success.
    QCoro::Task<bool> addToProjectKg(ProjectKgModel record, int level);
    // Asks, then deletes every row with that id (sending the management grant).
    QCoro::Task<void> delProjectKgList(QString id);

private:
    quint64 m_loadSerial = 0;
};
