// The organisation of the signed-in user's company on the application server: departments
// (DepartMentAPI) and posts (JobsAPI). Stateless; each operation sends the caller's map unchanged,
// shows no busy indicator (the pages show theirs) and ends with ErrorEntity when its request fails.
#pragma once

#include "model/organisation_models.h"

#include <QCoroTask>

class DepartMentAPI {
public:
    // {"key": "value"}: the departments; an empty list on failure.
    static QCoro::Task<DeparMents> getDeparMents(Json map);
    // {"pid" (integer, 0 at the top), "name"}: the new id, 0 on failure.
    static QCoro::Task<AddDeparMentModel> addDeparMents(Json map);
    // {"id", "pid" (integers), "name"}: the server's "code".
    static QCoro::Task<qint64> updateName(Json map);
    // {"ids": ["<id as text>"]}: the server's "code".
    static QCoro::Task<qint64> removeDeparMent(Json map);
};

class JobsAPI {
public:
    // {"key": "value"}: the posts; an empty list on failure.
    static QCoro::Task<JobsModel> getList(Json map);
    // {"name", "code", "sort"}: the new id, 0 on failure.
    static QCoro::Task<AddJobModel> add(Json map);
    // {"id" (integer), "code", "name", "sort" (integer)}: the server's "code".
    static QCoro::Task<qint64> update(Json map);
    // {"ids": [<id as integer>]}: the server's "code".
    static QCoro::Task<qint64> remove(Json map);
};
