// Watches Qt's messages during the walk: every warning is printed with the walk's current step,
// and a warning about a deleted or null object counts as a finding.
#pragma once

#include <QString>
#include <QStringList>

namespace warning_watch {

// Installs the message handler; `step` names what the walk is doing in the printed lines.
void install();
void setStep(const QString& step);

// True for a message that tells of a deleted or null object.
bool isFault(const QString& message);

// The faulty warnings seen so far, each with its step.
const QStringList& findings();

} // namespace warning_watch
