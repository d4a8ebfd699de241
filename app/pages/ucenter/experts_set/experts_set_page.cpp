/*
 * Builds the logic that belongs to the page, hands its ownership to the Registry and passes the
 * pointer put() returns to ExpertsPage, which uses it without owning it.
 */
#include "pages/ucenter/experts_set/experts_set_page.h"

#include "framework/registry.h"
#include "pages/ucenter/experts_set/experts_set_logic.h"
#include "pages/ucenter/my_experts/my_experts_logic.h"
#include "pages/ucenter/outline_experts_set/outline_experts_set_logic.h"

ExpertsSetPage::ExpertsSetPage()
    : ExpertsPage(Registry::instance().put(std::make_unique<ExpertsSetLogic>()))
{
}

OutlineExpertsSetPage::OutlineExpertsSetPage()
    : ExpertsPage(Registry::instance().put(std::make_unique<OutlineExpertsSetLogic>()))
{
}

MyExpertsPage::MyExpertsPage()
    : ExpertsPage(Registry::instance().put(std::make_unique<MyExpertsLogic>()))
{
}
