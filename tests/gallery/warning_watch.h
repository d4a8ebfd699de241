// Watches Qt's messages of the walk and the gallery: every warning is printed with the current
// step, and a warning about a deleted or null object counts as a finding. Installed before the
// application is built, it also hears what goes wrong while the client and the application are
// torn down (a web page that outlives the web engine's profile).
#pragma once

#include <QString>
#include <QStringList>

namespace warning_watch {

// Installs the message handler; its lines start with "`program`: "; `step` names what the
// program is doing in them.
void install(const char* program);
void setStep(const QString& step);

// True for a message that tells of a deleted or null object.
bool isFault(const QString& message);

// Counts a fault the program found itself (a control it could not press, a route that did not
// open), with the current step.
void addFinding(const QString& finding);

// The faulty warnings and the program's own findings so far, each with its step.
const QStringList& findings();

} // namespace warning_watch
