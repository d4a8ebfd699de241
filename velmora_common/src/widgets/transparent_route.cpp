#include "widgets/transparent_route.h"

#include "framework/router.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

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
