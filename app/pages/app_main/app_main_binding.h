// Registers the main window's controllers lazily: the application's initial binding and the
// binding of "/app_main". Controllers of tabs that later areas build join here.
#pragma once

#include "framework/binding.h"

class AppMainBinding : public Binding {
public:
    void dependencies() override;
    // A new sign-in: the tabs' controllers of the account before (registered for the whole run)
    // go and are registered again, so each loads what the new account sees.
    static void renewForNewAccount();
};
