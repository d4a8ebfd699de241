// Registers the board's controller lazily; the main window's binding does the same, so the tab
// and the route "/home_project" share one instance.
#pragma once

#include "framework/binding.h"

class HomeProjectBinding : public Binding {
public:
    void dependencies() override;
};
