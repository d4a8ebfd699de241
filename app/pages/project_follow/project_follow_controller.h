// A project's follow-up log: the records (newest first), and for a user who may edit, the chosen
// progress that never goes below the latest record's. Lives while "/project_follow" is on the
// stack (ProjectFollowBinding).
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>

class ProjectFollowController : public Controller {
    Q_OBJECT
public:
    static inline const QString kProgressId = QStringLiteral("progress_value");

    explicit ProjectFollowController(QObject* parent = nullptr);

    QString projectId;
    bool showEdit = false;
    Json records = Json::array(); // {"create_time", "progress", "desc"}
    double progress = 0; // the chosen progress
    double floor = 0; // the latest record's progress
    QString desc; // the description box

    QCoro::Task<void> init();
    // The slider moved to `value`: taken (rounded to two decimals) unless below the floor.
    // False when ignored.
    bool moveProgress(double value);
    // Sends the form unless the description is empty; true when the record was added.
    QCoro::Task<bool> addFollow();

protected:
    void onInit() override;
};

// The progress label: the chosen progress cut to a whole number, then "%".
QString followProgressLabel(double progress);
// The progress as sent: a decimal number with at least one digit after the point.
QString followProgressText(double progress);
