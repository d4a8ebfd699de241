// A project's follow-up entries and progress (ProjectFollowAPI) and the figures of the project
// statistics page (StatisticsAPI) on the application server. Stateless and silent: a failure
// envelope gives the fallback without a toast; a failed request ends with ErrorEntity.
#pragma once

#include "utils/json.h"
#include <QCoroTask>

class ProjectFollowAPI {
public:
    // {"project_id"}: the follow-up entries (the first one's "progress" is the current progress).
    static QCoro::Task<Json> list(Json map);
    // {"project_id", "desc", "progress" (a decimal text)}.
    static QCoro::Task<bool> add(Json map);
    // {"project_id"}: "data" as a decimal number (a number or a numeric text); 0.0 otherwise.
    static QCoro::Task<double> progress(Json map);
};

class StatisticsAPI {
public:
    // {"day": 1, 7, 30 or 365}: the counts, shares and rows of each kind; an empty object on
    // failure. Closes a busy indicator left open when the reply arrives.
    static QCoro::Task<Json> projectGraph(Json map);
};
