// The expert settings page ("/experts_set"), the outline-expert settings page
// ("/outline_experts_set") and the my-experts page ("/my_experts"): ExpertsPage over the logic
// each registers when it is built. Owned by the router.
#pragma once

#include "pages/ucenter/experts_set/experts_page.h"

class ExpertsSetPage : public ExpertsPage {
    Q_OBJECT
public:
    ExpertsSetPage();
};

class OutlineExpertsSetPage : public ExpertsPage {
    Q_OBJECT
public:
    OutlineExpertsSetPage();
};

class MyExpertsPage : public ExpertsPage {
    Q_OBJECT
public:
    MyExpertsPage();
};
