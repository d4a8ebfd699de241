// The application-wide controller: follows the application between foreground and background and
// runs the upgrade check for the main window. Registered first at start-up, for the whole run.
#pragma once

#include "framework/controller.h"

class AppController : public Controller {
    Q_OBJECT
public:
    bool isRunningBackground() const { return m_runningBackground; }
    void runningBackground(bool flag);
    // The upgrade check; `manual` asks to be told when the installed version is the latest.
    void checkUpdate(bool manual);

private:
    bool m_runningBackground = false;
};
