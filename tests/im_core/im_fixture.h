// The IM layer started once for the whole test executable with the real bridge and the
// stand-in core, and the core's test control.
#pragma once

#include "manager/velmora_manager.h"

#include "utils/json.h"
#include <QString>

namespace im_fixture {

struct StartRecord {
    bool first = false; // what the first initSdk yielded
    bool second = true; // what the second, made while the first was waiting, yielded
    bool secondFinishedFirst = false;
    QString dataDir;
};

// Starts the IM layer on first use (calling initSdk twice) and signs in as "me".
const StartRecord& start();

// A clean core, as start() left it: every table emptied, no answer held, "me" signed in.
void resetCore();

// For tests whose application starts the IM layer itself: once the core is loaded, every table
// emptied, no answer held and nobody signed in (the application signs its user in again).
void clearCore();

// Sends one command to the stand-in core's test control; fails the test on an error answer.
Json control(const Json& command);

// A request through VelmoraManager, awaited.
Json request(const std::string& method, const Json& data = {});

} // namespace im_fixture
