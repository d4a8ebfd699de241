// Registers the project detail page's controller lazily when "/project_info" is pushed; it leaves
// with the route.
#pragma once

#include "framework/binding.h"

class MemberBinding : public Binding {
public:
    void dependencies() override;
};
