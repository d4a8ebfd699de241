// Controller of the introduction slides; holds nothing the page uses. Registered by
// SpalshBinding (and by the page); lives with the route "/spalsh".
#pragma once

#include "framework/binding.h"
#include "framework/controller.h"

class SpalshController : public Controller {
    Q_OBJECT
};

class SpalshBinding : public Binding {
public:
    void dependencies() override;
};
