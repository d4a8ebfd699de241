// Loading a project's model choices for the chats (kept apart from the records, which the fuzzers
// build without the coroutine library).
#pragma once

#include "pages/project_info/project_manager/models/models.h"

#include <QCoroTask>

// The project's model choices from the server; none when the request fails (the request shows the
// server's message).
QCoro::Task<ModelChoices> loadModelChoices(QString projectId);
