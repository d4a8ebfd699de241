// The logic of the my-experts page ("/my_experts"): ExpertsLogic for the experts with the
// installation's grant from the preferences store (none: read-only). Its router is installed once
// and not again after a reconnection. Owned by the Registry while its route lives.
#pragma once

#include "pages/ucenter/experts_set/experts_logic.h"

class MyExpertsLogic : public ExpertsLogic {
    Q_OBJECT
public:
    MyExpertsLogic()
        : ExpertsLogic(ExpertVariant::myExperts())
    {
    }
};
