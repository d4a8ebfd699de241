// What the start-point page needs of the report chat: its input text and its streamed send. The
// report chat registers an implementation in the Registry while its page is open; the start-point
// page starts the report chat only while one is registered.
#pragma once

#include "framework/controller.h"

class ReportChatHandOver : public Controller {
    Q_OBJECT
public:
    using Controller::Controller;

    // Sets the chat's input text and sends it as a normal message with `analysis` streamed.
    virtual void sendAnalysis(const QString& analysis) = 0;
};
