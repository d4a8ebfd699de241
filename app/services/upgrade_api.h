// The upgrade check request of the application server. Stateless.
#pragma once

#include "models/upgrade_info_v2.h"

#include <QCoroTask>

class UpgradeAPI {
public:
    // GET "/im-p/api/v1/upgrade/check" with `query`; the record of "data" when "code" is 0, else
    // an empty record (no message shown). A failed request throws ErrorEntity (already shown).
    static QCoro::Task<UpgradeInfoV2> check(Json query);
};
