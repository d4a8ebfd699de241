// The logic of the expert settings page. So far only its socket router (`sktOnAny`), which the
// WebSocket's connected hook reinstalls after every reconnection; the page comes with the user
// centre. Owned by the Registry while its route lives.
#pragma once

#include "pages/ucenter/experts_set/expert_socket_logic.h"

class ExpertsSetLogic : public ExpertSocketLogic {
    Q_OBJECT
public:
    ExpertsSetLogic()
        : ExpertSocketLogic("expert_id")
    {
    }
};
