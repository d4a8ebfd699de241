/*
 * Polls for the moment a scene can take its next step. runUntil gives each step a timer of its
 * own, and one count of live timers and PendingStep objects tells sceneStepsPending whether a
 * scene is still busy. The widget search and the preview opener suit such steps: they look at the
 * present state and answer at once.
 */
#include "scene_steps.h"

#include "components/chat/answer_body.h"
#include "components/chat/message_list.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"

#include <QApplication>
#include <QRect>
#include <QTimer>

namespace {

constexpr int kStepMs = 50;
// 60000 / 50 = 1200 runs of a step, the last of which gives up.
constexpr int kSteps = 60'000 / kStepMs;

int pendingSteps = 0;

// Shown, and some of it inside every widget around it.
bool inSight(const QWidget* widget)
{
    if (!widget->isVisible())
        return false;
    const QWidget* window = widget->window();
    QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Clipping by each ancestor in window coordinates empties the rectangle of a widget scrolled
    // or moved out of one of them, though isVisible() still says true.
    for (const QWidget* up = widget->parentWidget(); up && !rect.isEmpty(); up = up->parentWidget())
        rect &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    return !rect.isEmpty();
}

} // namespace

void runUntil(QObject* owner, std::function<bool()> step)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(kStepMs);
    ++pendingSteps;
    // Counting down on destruction covers each way a timer ends: step done, runs used up or owner
    // deleted.
    QObject::connect(timer, &QObject::destroyed, [] { --pendingSteps; });
    QObject::connect(timer, &QTimer::timeout, owner, [timer, step = std::move(step), left = kSteps]() mutable {
        if (step() || --left == 0) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

bool sceneStepsPending()
{
    return pendingSteps > 0;
}

PendingStep::PendingStep()
{
    ++pendingSteps;
}

PendingStep::~PendingStep()
{
    --pendingSteps;
}

QList<QWidget*> shownWidgets(const QString& name)
{
    const QByteArray className = name.toLatin1();
    QList<QWidget*> shown;
    for (QWidget* widget : QApplication::allWidgets())
        if (inSight(widget) && (widget->inherits(className.constData()) || widget->objectName() == name))
            shown.append(widget);
    return shown;
}

bool previewLastAnswersCode(const MessageList& list, const ChatEngine& engine, PreviewController& preview)
{
    MessageCard* card = list.card(engine.messages().size() - 1);
    auto* body = card ? card->findChild<AnswerBody*>() : nullptr;
    if (!body || body->codes().empty())
        return false;
    preview.sandboxData = body->codes().front();
    preview.showSandboxChange(true, PreviewController::kPreviewTab);
    return true;
}
