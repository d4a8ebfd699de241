#include "framework/page_transition.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

namespace framework {
namespace {

constexpr int kSlideMs = 300;
constexpr int kFadeMs = 350;
// The slide's first frame shows the page one frame's step in, not yet nothing of it.
constexpr int kFirstStepMs = 16;

const QString kSlideInName = QStringLiteral("slideIn");

// Slides a page in from the right. The host's layout puts its current page at the origin each
// time it lays out again (the page it just took, a page whose content changed); while the slide
// runs, such a move is taken back at once, before any frame shows it. A new slide of the page
// replaces the one running.
class SlideIn : public QObject {
public:
    explicit SlideIn(QWidget* page)
        : QObject(page)
        , m_page(page)
        , m_slide(new QPropertyAnimation(page, "pos", this))
    {
        delete page->findChild<QObject*>(kSlideInName, Qt::FindDirectChildrenOnly);
        setObjectName(kSlideInName);
        m_slide->setDuration(kSlideMs);
        m_slide->setStartValue(QPoint(page->width(), page->y()));
        m_slide->setEndValue(QPoint(0, page->y()));
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_slide, &QAbstractAnimation::finished, this, &QObject::deleteLater);
        page->installEventFilter(this);
        m_slide->start();
        m_slide->setCurrentTime(kFirstStepMs);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move && m_slide->state() == QAbstractAnimation::Running) {
            const QPoint at = m_slide->currentValue().toPoint();
            if (m_page->pos() != at)
                m_page->move(at);
        }
        return false;
    }

private:
    QWidget* m_page;
    QPropertyAnimation* m_slide;
};

void fadeIn(QWidget* page)
{
    auto* effect = new QGraphicsOpacityEffect(page);
    effect->setOpacity(0.0);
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
        new SlideIn(page);
        return;
    case Transition::Fade:
        fadeIn(page);
        return;
    }
}

} // namespace framework
