// The logic of the outline-expert settings page ("/outline_experts_set"): ExpertsLogic for the
// outline experts (the name alone is edited), with the grant from the route. The WebSocket's
// connected hook reinstalls its router after the expert page's. Owned by the Registry while its
// route lives.
#pragma once

#include "pages/ucenter/experts_set/experts_logic.h"

class OutlineExpertsSetLogic : public ExpertsLogic {
    Q_OBJECT
public:
    OutlineExpertsSetLogic()
        : ExpertsLogic(ExpertVariant::outlineExperts())
    {
    }
};
