// One group of the project conversation list: a project and its rows in display order.
#pragma once

#include "model/project/project_info_modal.h"
#include "models/conversation_info.h"

#include <QList>

struct ProjectNoticeModel {
    // At first only `id` and `name`; the full record once it has been fetched.
    ProjectInfoModal project;
    QList<ConversationInfo> conversations;
};
