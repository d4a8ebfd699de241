/*
 * Keeps one stack of open pages, dialogs and sheets and moves the page host along with it. Opening
 * by name resolves the name through its guards, pushes a stack entry, builds its widget inside a
 * registry scope and then shows it. Closing takes the entry off the stack first, then disposes of
 * widget, guards, registry entries and result in that order. Callers wait on the entry's shared
 * result, which outlives the entry. Set the page host before opening pages: without one a page is
 * built but added to no host.
 */
#include "framework/router.h"

#include "framework/binding.h"
#include "framework/first_frame.h"
#include "framework/modal_layer.h"
#include "framework/one_shot_timer.h"
#include "framework/page_transition.h"
#include "framework/plain_tool_tip.h"
#include "framework/registry.h"
#include "framework/route_middleware.h"
#include "framework/route_result.h"

#include <QApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <algorithm>

using framework::RouteResult;

namespace {

// A guard chain that keeps redirecting is cut off here instead of looping for ever.
constexpr int kMaxRedirects = 16;

Router* s_router = nullptr;

// Already completed with an invalid QVariant, so a caller awaiting a route that could not be
// resolved goes on instead of waiting for ever.
std::shared_ptr<RouteResult> finishedResult()
{
    auto result = std::make_shared<RouteResult>();
    result->complete({});
    return result;
}

// Dereferences the pointers, so a guard list must hold no null; a binding list may.
void sortByPriority(std::vector<std::shared_ptr<RouteMiddleware>>& middlewares)
{
    std::stable_sort(middlewares.begin(), middlewares.end(),
        [](const auto& a, const auto& b) { return a->priority() < b->priority(); });
}

} // namespace

struct Router::ActiveRoute {
    // Callbacks keep this number instead of a pointer and look the route up again, since it may
    // have left the stack by then.
    quint64 id = 0;
    Kind kind = Kind::Page;
    QString name;
    RouteArguments arguments;
    std::vector<std::shared_ptr<RouteMiddleware>> middlewares;
    // Turns null by itself when the widget is deleted elsewhere. For a dialog or sheet it ends up
    // as the ModalLayer, not the content.
    QPointer<QWidget> widget;
    bool entered = false; // made current in the host (after a held first frame: once)
    std::shared_ptr<RouteResult> result = std::make_shared<RouteResult>();
};

// Never destroyed at exit: closing routes needs the application object.
Router& Router::instance()
{
    if (!s_router)
        s_router = new Router;
    return *s_router;
}

void Router::resetInstance()
{
    // The pointer is cleared before the delete, so instance() called while routes close makes a
    // new router instead of returning the one being destroyed.
    delete std::exchange(s_router, nullptr);
}

Router::Router() = default;

Router::~Router()
{
    // Top first, and each route is off the stack before it is disposed of; its waiter gets an
    // invalid QVariant.
    while (!m_stack.empty()) {
        auto route = std::move(m_stack.back());
        m_stack.pop_back();
        dispose(std::move(route), {});
    }
}

void Router::setPageHost(QStackedWidget* host)
{
    m_host = host;
    // With a null host the filter stays off, and Escape and the mouse's back button are no longer
    // handled here.
    qApp->removeEventFilter(this);
    if (host)
        qApp->installEventFilter(this);
}

QStackedWidget* Router::pageHost() const
{
    return m_host;
}

void Router::setModalInsets(const QMargins& insets)
{
    m_modalInsets = insets;
}

void Router::addRoutes(const std::vector<RouteEntry>& routes)
{
    for (const auto& route : routes)
        m_routes.insert(route.name, route);
}

void Router::setUnknownRoute(const RouteEntry& route)
{
    m_unknownRoute = route;
}

// open() runs in full while the argument is evaluated, so the route is already on the stack when
// the task is returned; only the wait for its result is left to the coroutine.
QCoro::Task<QVariant> Router::toNamed(const QString& name, const RouteArguments& arguments)
{
    return RouteResult::wait(open(name, arguments, Placement::Push));
}

QCoro::Task<QVariant> Router::offNamed(const QString& name, const RouteArguments& arguments)
{
    return RouteResult::wait(open(name, arguments, Placement::ReplaceTop));
}

QCoro::Task<QVariant> Router::offAllNamed(const QString& name, const RouteArguments& arguments)
{
    return RouteResult::wait(open(name, arguments, Placement::ReplaceAll));
}

// Bypasses the route table and the guards. The entry has no name, so currentRoute() is empty while
// this page is the top one.
QCoro::Task<QVariant> Router::to(std::function<QWidget*()> page, const RouteArguments& arguments, Transition transition)
{
    const QString previous = currentRoute();
    ActiveRoute& route = push(Kind::Page, RouteEntry{.page = std::move(page), .transition = transition}, arguments);
    // Taken before showPage(), whose routeChanged signal may run code that closes the route and
    // frees `route`.
    auto result = route.result;
    showPage(route, transition, previous);
    return RouteResult::wait(result);
}

std::shared_ptr<RouteResult> Router::open(const QString& name, const RouteArguments& arguments, Placement placement)
{
    // Read before push(), after which currentRoute() already names the new page.
    const QString previous = currentRoute();
    const auto entry = resolve(name);
    if (!entry)
        return finishedResult();
    ActiveRoute& route = push(Kind::Page, *entry, arguments);
    auto result = route.result;
    // A page that replaces others enters at once: they leave now.
    if (placement != Placement::Push)
        framework::releaseFirstFrame(route.widget);
    showPage(route, entry->transition, previous);
    // Comes after showPage(), so the host has its new current page before the old ones are taken
    // out.
    removeBelowTop(placement);
    return result;
}

// Looks the name up and runs its guards; a redirect starts again with the target's entry.
std::optional<RouteEntry> Router::resolve(QString name)
{
    // Hops 0 to 16 make 17 lookups: the first name and up to 16 redirects. If the 17th entry
    // redirects too, the loop ends and nothing opens.
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        const auto found = m_routes.constFind(name);
        if (found == m_routes.cend()) {
            if (!m_unknownRoute)
                qWarning() << "no route" << name << "and no unknown route";
            return m_unknownRoute;
        }
        // A copy: what guards change in its fields holds for this opening and leaves the table as
        // it was.
        RouteEntry entry = *found;
        sortByPriority(entry.middlewares);
        // Walks a copy of the list, because onPageCalled() may change entry.middlewares and so
        // invalidate the iterators.
        for (const auto& middleware : std::vector(entry.middlewares))
            middleware->onPageCalled(entry);
        // Sorted again for guards added by that pass; these are asked for a redirect although
        // their onPageCalled() did not run.
        sortByPriority(entry.middlewares);
        std::optional<QString> target;
        for (const auto& middleware : entry.middlewares) {
            if ((target = middleware->redirect(entry.name)))
                break;
        }
        if (!target)
            return entry;
        name = *target;
    }
    qWarning() << "route guards keep redirecting; stopped at" << name;
    return std::nullopt;
}

// The route is on the stack (and current) before its bindings and builder run, so they see
// its name and arguments; whatever they register belongs to it.
Router::ActiveRoute& Router::push(Kind kind, const RouteEntry& entry, const RouteArguments& arguments)
{
    auto owned = std::make_unique<ActiveRoute>();
    // Stays valid while other routes come and go, since the vector moves the unique_ptr and not
    // the route.
    ActiveRoute& route = *owned;
    route.id = ++m_nextId;
    route.kind = kind;
    route.name = entry.name;
    route.arguments = arguments;
    route.middlewares = entry.middlewares;
    m_stack.push_back(std::move(owned));

    // A route opened from inside the builder stacks its own scope on this one; the registry uses
    // the innermost.
    Registry::RouteScope scope(Registry::instance(), route.id);
    auto bindings = entry.bindings;
    for (const auto& middleware : route.middlewares)
        middleware->onBindingsStart(bindings);
    for (const auto& binding : bindings) {
        if (binding)
            binding->dependencies();
    }
    // A builder that returns null leaves the widget null, and showPage() then only emits
    // routeChanged.
    route.widget = entry.page ? entry.page() : new QWidget;
    return route;
}

void Router::showPage(ActiveRoute& route, Transition transition, const QString& previous)
{
    if (m_host && route.widget) {
        // The host takes ownership. If it was empty, QStackedWidget makes this page current right
        // here.
        m_host->addWidget(route.widget);
        // Made current once: a page opened over it meanwhile stays current, and this one shows
        // when that one leaves.
        const auto enter = [this, id = route.id, transition] {
            // Two triggers can call this, the end of the hold and the timer; `entered` lets only
            // the first through.
            const auto it = std::find_if(m_stack.begin(), m_stack.end(), [id](const auto& r) { return r->id == id; });
            if (it == m_stack.end() || (*it)->entered || !(*it)->widget || !m_host)
                return;
            (*it)->entered = true;
            if (topPage() != it->get())
                return;
            // Laid out at its final size as it shows, then put at the transition's first position:
            // its first frame is the transition's first. A page shown before the host ever painted
            // is placed: no frame of it elsewhere first.
            QWidget* page = (*it)->widget;
            const bool shown = m_host->isVisible();
            if (shown)
                page->setGeometry(m_host->contentsRect());
            m_host->setCurrentWidget(page);
            if (shown)
                framework::playTransition(page, transition);
        };
        // A page that waits for what it shows enters once it has it, or at the bound with its
        // loading places; the page under it stays current meanwhile. It enters on the next turn
        // of the event loop: the rebuild that released it ends first.
        if (QObject* hold = m_host->isVisible() ? framework::firstFrameHold(route.widget) : nullptr) {
            connect(hold, &QObject::destroyed, this, enter, Qt::QueuedConnection);
            // The owning pointer is given up and the page becomes the parent, so the timer dies
            // with the page.
            auto* bound = OneShotTimer::create().release();
            bound->setParent(route.widget);
            connect(bound, &OneShotTimer::timeout, this, enter);
            bound->start(framework::kFirstFrameWaitMs);
        } else {
            enter();
        }
    }
    // Follows the stack, not the screen: also sent while the page is still held back or has no
    // host.
    emit routeChanged(route.name, previous);
}

void Router::removeBelowTop(Placement placement)
{
    if (placement == Placement::Push || m_stack.size() < 2)
        return;
    // With A, B and the new C, ReplaceTop starts at B, leaving A and C; ReplaceAll starts at A,
    // leaving C alone.
    const auto first = placement == Placement::ReplaceTop ? m_stack.end() - 2 : m_stack.begin();
    // Moved out before the erase, so the stack has its final shape when disposing runs guards and
    // closes controllers.
    std::vector<std::unique_ptr<ActiveRoute>> leaving(
        std::make_move_iterator(first), std::make_move_iterator(m_stack.end() - 1));
    m_stack.erase(first, m_stack.end() - 1);
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it)
        dispose(std::move(*it), {});
}

void Router::back(const QVariant& result)
{
    if (m_stack.empty())
        return;
    const auto pages
        = std::count_if(m_stack.begin(), m_stack.end(), [](const auto& r) { return r->kind == Kind::Page; });
    // The last page stays. A dialog over it still closes, because the top is then not a page.
    if (m_stack.back()->kind == Kind::Page && pages <= 1)
        return;
    closeRoute(m_stack.back()->id, result);
}

void Router::addBackInterceptor(QObject* owner, std::function<bool()> intercept)
{
    // One interceptor per owner: a second call replaces the first and moves it to the end, where
    // backAction() asks first.
    removeBackInterceptor(owner);
    m_backInterceptors.push_back({owner, std::move(intercept)});
}

void Router::removeBackInterceptor(QObject* owner)
{
    // Entries whose owner is null are swept out on the way.
    std::erase_if(m_backInterceptors, [owner](const BackInterceptor& i) { return !i.owner || i.owner == owner; });
}

// Asks the interceptors newest first, then the open dialog's content or else the current page. The
// first to return true ends the action; when none does, back() closes the top.
void Router::backAction()
{
    // A copy: an interceptor may remove itself.
    const std::vector<BackInterceptor> interceptors = m_backInterceptors;
    for (auto it = interceptors.rbegin(); it != interceptors.rend(); ++it)
        if (it->owner && it->intercept())
            return;
    if (isDialogOpen()) {
        // A dialog's content may keep itself open (a forced update, for instance).
        const auto* layer = qobject_cast<framework::ModalLayer*>(m_stack.back()->widget.data());
        // Content that is no BackActionHandler gives null here, and the dialog simply closes.
        if (auto* handler = dynamic_cast<BackActionHandler*>(layer ? layer->content() : nullptr);
            handler && handler->handleBackAction())
            return;
        back();
        return;
    }
    if (auto* handler = dynamic_cast<BackActionHandler*>(currentPage()); handler && handler->handleBackAction())
        return;
    back();
}

// Closes the route wherever it is in the stack, not only on top. An id that has already left is
// ignored, so a late or repeated call does nothing.
void Router::closeRoute(quint64 id, const QVariant& result)
{
    const auto it = std::find_if(m_stack.begin(), m_stack.end(), [id](const auto& r) { return r->id == id; });
    if (it == m_stack.end())
        return;
    const QString previous = currentRoute();
    auto leaving = std::move(*it);
    // Off the stack before dispose(), so whatever runs during the closing no longer finds this
    // route.
    m_stack.erase(it);
    const bool pageLeft = leaving->kind == Kind::Page;
    dispose(std::move(leaving), result);
    // A dialog or sheet leaves the current page as it was, so host and signal are not touched.
    if (!pageLeft)
        return;
    const auto top
        = std::find_if(m_stack.rbegin(), m_stack.rend(), [](const auto& r) { return r->kind == Kind::Page; });
    // Marked as entered because the page may still be waiting for its first frame: it shows now,
    // and its pending trigger must not play the transition later.
    if (top != m_stack.rend() && m_host && (*top)->widget) {
        (*top)->entered = true;
        m_host->setCurrentWidget((*top)->widget);
    }
    // When a page below the top one closed, both names are the same.
    emit routeChanged(currentRoute(), previous);
}

void Router::dispose(std::unique_ptr<ActiveRoute> route, const QVariant& result)
{
    // The widget may be gone already; guards, registry and result are still served.
    if (QWidget* widget = route->widget) {
        if (m_host && route->kind == Kind::Page)
            m_host->removeWidget(widget);
        // Hidden at once, since deleteLater() keeps it alive until control is back in the event
        // loop; the call may come from one of its own handlers.
        widget->hide();
        widget->deleteLater();
    }
    for (const auto& middleware : route->middlewares)
        middleware->onPageDispose();
    // Controllers removed here are also deleted later, and the widget's deletion was queued first,
    // so it goes before them.
    Registry::instance().closeRoute(route->id);
    // Last, so whoever waits goes on with the route's own controllers already closed.
    route->result->complete(result);
}

QCoro::Task<QVariant> Router::dialog(std::function<QWidget*()> content, const DialogOptions& options)
{
    return RouteResult::wait(showModal(Kind::Dialog, std::move(content), options));
}

QCoro::Task<QVariant> Router::bottomSheet(std::function<QWidget*()> content, const DialogOptions& options)
{
    return RouteResult::wait(showModal(Kind::Sheet, std::move(content), options));
}

std::shared_ptr<RouteResult> Router::showModal(
    Kind kind, std::function<QWidget*()> content, const DialogOptions& options)
{
    using framework::ModalLayer;
    ActiveRoute& route = push(kind, RouteEntry{.name = options.name, .page = std::move(content)}, {});
    // A sheet sits at the bottom whatever options.fill says; fill counts for dialogs only.
    const auto placement = kind == Kind::Sheet ? ModalLayer::Placement::Bottom
        : options.fill                         ? ModalLayer::Placement::Fill
                                               : ModalLayer::Placement::Centre;
    dialog_geometry::ContentSize stated;
    stated.width = options.width;
    stated.height = options.height;
    stated.heightRatio = options.heightRatio;
    auto* layer = new ModalLayer(window(), m_modalInsets, route.widget, options.barrierColor, placement,
        options.maxHeightRatio, std::move(stated));
    // push() stored the bare content. The layer takes its place, so dispose() hides and deletes
    // the layer, and backAction() can ask it for its content.
    route.widget = layer;
    if (options.barrierDismissible) {
        connect(layer, &ModalLayer::barrierPressed, this, [this, id = route.id] { closeRoute(id, {}); });
    }
    return route.result;
}

// The menu is not a route: it never enters the stack, so isDialogOpen() and backAction() know
// nothing of it. The task gives the chosen item's value, or an invalid QVariant on dismissal.
QCoro::Task<QVariant> Router::popupMenu(const QPoint& globalPos, const QList<PopupMenuItem>& items)
{
    auto result = std::make_shared<RouteResult>();
    auto* menu = new QMenu(window());
    for (const auto& item : items) {
        QAction* action = menu->addAction(item.text);
        action->setData(item.value);
        action->setEnabled(item.enabled);
        action->setToolTip(plainToolTip(item.toolTip));
        if (!item.toolTip.isEmpty())
            menu->setToolTipsVisible(true);
    }
    connect(menu, &QMenu::triggered, menu, [result, menu](QAction* action) {
        result->complete(action->data());
        menu->close();
    });
    // A click on an item hides the menu before it reports the item, so a dismissal is only
    // known once the event has been handled.
    connect(menu, &QMenu::aboutToHide, menu, [result, menu] {
        // After a click, `triggered` completes the result before this queued call runs, and the
        // later empty completion is ignored. On a dismissal this call is the only one.
        QTimer::singleShot(0, [result] { result->complete({}); });
        menu->deleteLater();
    });
    QPoint place = globalPos;
    if (QWidget* host = window()) {
        const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
        const QSize size = menu->sizeHint();
        // Keeps the menu inside the window: with left 0, width 800 and a menu 200 wide, x is at
        // most 600, so 750 becomes 600. For a menu wider than the window, std::max lifts the upper
        // bound to the left edge, as std::clamp needs bounds in order.
        place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    menu->popup(place);
    return RouteResult::wait(result);
}

// Skips dialogs and sheets, so name and arguments stay those of the page beneath while one is
// open.
const Router::ActiveRoute* Router::topPage() const
{
    const auto it = std::find_if(m_stack.rbegin(), m_stack.rend(), [](const auto& r) { return r->kind == Kind::Page; });
    return it == m_stack.rend() ? nullptr : it->get();
}

QString Router::currentRoute() const
{
    const auto* page = topPage();
    return page ? page->name : QString();
}

RouteArguments Router::arguments() const
{
    const auto* page = topPage();
    return page ? page->arguments : RouteArguments();
}

QString Router::previousRoute() const
{
    // Finds the second page from the top: A, B and a dialog give A. Empty with fewer than two
    // pages.
    bool seenTop = false;
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if ((*it)->kind != Kind::Page)
            continue;
        if (seenTop)
            return (*it)->name;
        seenTop = true;
    }
    return {};
}

QWidget* Router::currentPage() const
{
    const auto* page = topPage();
    return page ? page->widget.data() : nullptr;
}

bool Router::isDialogOpen() const
{
    return !m_stack.empty() && m_stack.back()->kind != Kind::Page;
}

// With a dialog open the top route is the dialog, and widgets of the page beneath give false.
bool Router::isInTopRoute(const QWidget* widget) const
{
    const QWidget* top = m_stack.empty() ? nullptr : m_stack.back()->widget.data();
    return top && widget && (top == widget || top->isAncestorOf(widget));
}

// Bottom first, dialogs and sheets included; a route opened without a name adds an empty string.
QStringList Router::stack() const
{
    QStringList names;
    for (const auto& route : m_stack)
        names << route->name;
    return names;
}

QWidget* Router::window() const
{
    // Without a host this may be null, when no window of the application is active.
    return m_host ? m_host->window() : QApplication::activeWindow();
}

bool Router::eventFilter(QObject* watched, QEvent* event)
{
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    const bool mouseBack
        = event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
    // The filter sits on the application and sees the events of its other objects too, so the
    // cheap test comes first.
    if (!escape && !mouseBack)
        return false;
    // Events for a QWindow pass, as do those of other windows, so an open popup menu handles
    // Escape itself.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_host || widget->window() != m_host->window())
        return false;
    backAction();
    // Swallowed even when backAction() changed nothing, as on the last page; the focused widget
    // does not see the key.
    return true;
}
