// The branch arrows of a message: its siblings are the ids in the `level_ids` of the message
// before it; the arrows lead to the paths of the previous and next sibling. Pure functions over
// the shown branch, used by the message cards and the engine's branch switch.
#pragma once

#include "utils/json.h"
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace branch_nav {

struct Branch {
    int place = 0; // 1-based position of the message's own id among its siblings; 0 when absent
    int count = 0; // the number of siblings
    QString previousPath; // empty when there is no previous sibling
    QString nextPath; // empty when there is no next sibling
};

// The ids of `levelIds` ("_"-joined), empty pieces dropped.
QStringList siblings(const QString& levelIds);
// The branch of the message at `index` (>= 1) of `messages`; nothing for index 0, an index
// outside the list or a message without siblings.
std::optional<Branch> at(const std::vector<Json>& messages, int index);

} // namespace branch_nav
