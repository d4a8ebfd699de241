// The logic of the expert settings page ("/experts_set"): ExpertsLogic for the experts, with the
// grant from the route. The WebSocket's connected hook reinstalls its router after every
// reconnection. Owned by the Registry while its route lives.
#pragma once

#include "pages/ucenter/experts_set/experts_logic.h"

class ExpertsSetLogic : public ExpertsLogic {
    Q_OBJECT
public:
    ExpertsSetLogic()
        : ExpertsLogic(ExpertVariant::experts())
    {
    }
};
