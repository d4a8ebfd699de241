#include "widgets/transparent_route.h"

#include "framework/router.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>

namespace velmora_common {

namespace {

// A picture of the page that left, fading from 1 to 0 where the page stood; takes no input and
// goes when faded out.
class LeavingPicture : public QWidget {
public:
    LeavingPicture(QPixmap picture, const QRect& place, QWidget* window)
        : QWidget(window)
        , m_picture(std::move(picture))
    {
        setObjectName(QStringLiteral("transparentRouteLeaving"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(place);
        auto* fade = new QVariantAnimation(this);
        fade->setDuration(TransparentRoute::kTransitionMs);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_opacity = value.toReal();
            update();
        });
        connect(fade, &QVariantAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    qreal m_opacity = 1;
};

// Leaves a fading picture of the page behind when the route closes (the router hides the page
// at once).
class LeaveWatcher : public QObject {
public:
    explicit LeaveWatcher(QWidget* page)
        : QObject(page)
        , m_page(page)
    {
        page->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_shown = true;
        if (event->type() == QEvent::Hide && std::exchange(m_shown, false)) {
            QWidget* window = m_page->window();
            if (window && window != m_page && !window->isHidden())
                new LeavingPicture(m_page->grab(), QRect(m_page->mapTo(window, QPoint()), m_page->size()), window);
        }
        return false;
    }

private:
    QWidget* m_page;
    bool m_shown = false;
};

// The route's page: the built content, its opacity following the entrance from 0 to 1.
QWidget* fadingRoutePage(QWidget* content)
{
    auto* page = new QWidget;
    page->setAttribute(Qt::WA_NoSystemBackground);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    auto* opacity = new QGraphicsOpacityEffect(page);
    opacity->setOpacity(0);
    page->setGraphicsEffect(opacity);
    auto* fade = new QPropertyAnimation(opacity, "opacity", page);
    fade->setDuration(TransparentRoute::kTransitionMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Once in, the effect goes: a full-opacity effect would only cost painting.
    QObject::connect(fade, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    new LeaveWatcher(page);
    return page;
}

} // namespace

QCoro::Task<QVariant> TransparentRoute::push(std::function<QWidget*()> builder)
{
    DialogOptions options;
    options.barrierColor = Qt::transparent;
    options.barrierDismissible = false;
    options.fill = true;
    auto shown
        = Router::instance().dialog([builder = std::move(builder)] { return fadingRoutePage(builder()); }, options);
    co_return co_await shown;
}

} // namespace velmora_common
