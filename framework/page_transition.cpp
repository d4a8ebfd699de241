#include "framework/page_transition.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace framework {
namespace {

constexpr int kSlideMs = 300;
constexpr int kFadeMs = 350;

void slideFromRight(QWidget* page)
{
    auto* slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(kSlideMs);
    slide->setStartValue(QPoint(page->width(), page->y()));
    slide->setEndValue(QPoint(0, page->y()));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void fadeIn(QWidget* page)
{
    auto* effect = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", page);
    fade->setDuration(kFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QObject::connect(fade, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void playTransition(QWidget* page, Transition transition)
{
    switch (transition) {
    case Transition::None:
        return;
    case Transition::RightToLeft:
        slideFromRight(page);
        return;
    case Transition::Fade:
        fadeIn(page);
        return;
    }
}

} // namespace framework
