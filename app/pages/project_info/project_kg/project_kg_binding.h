// Registers the "/project_kg" controller lazily; it leaves with the route.
#pragma once

#include "framework/binding.h"

class ProjectKgBinding : public Binding {
public:
    void dependencies() override;
};
