// What the gallery's scenes share: a scene opens what it shows once what that waits for has
// arrived, never after a fixed time.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class ChatEngine;
class MessageList;
class PreviewController;
class QObject;
class QWidget;

// Runs `step` every 50 ms until it answers true; stops when `owner` goes, or after a minute (the
// gallery's --expect then tells that what the scene is about never came).
void runUntil(QObject* owner, std::function<bool()> step);
// Whether a scene's step started by runUntil still waits (its owner alive, its minute not over),
// or a PendingStep lives.
bool sceneStepsPending();

// A scene's step while it lives: a coroutine that loads what its scene shows holds one for its
// whole run.
class PendingStep {
public:
    PendingStep();
    ~PendingStep();
    PendingStep(const PendingStep&) = delete;
    PendingStep& operator=(const PendingStep&) = delete;
};

// The widgets in sight (shown, some of them inside their window) that inherit `name` (a class) or
// have it as object name, anywhere in the application.
QList<QWidget*> shownWidgets(const QString& name);

// Opens the preview pane on the first code tile of the last answer; false until it has one.
bool previewLastAnswersCode(const MessageList& list, const ChatEngine& engine, PreviewController& preview);
