// What the report page asks of the chapter chat beside it: whether it is answering, closing its
// preview pane, emptying its messages and ending its answer. The chat's controller implements
// this and is registered under this type while the page shows it.
#pragma once

#include "framework/controller.h"

class ReportChatLink : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    virtual bool isAnswering() const = 0;
    virtual void showSandboxChange(bool open) = 0;
    virtual void clearLogList() = 0;
    // Automatic writing ended: the pending answer is no longer awaited.
    virtual void stopAnswering() = 0;
};
