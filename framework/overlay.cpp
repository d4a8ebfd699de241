/*
 * Keeps what the notice and the snackbar show as plain state and pushes it to views made on demand
 * on the top window. A call that changes the state sets the matching timer, then renders, and
 * rendering emits the change signal even when there is no window to draw on. A timer that runs out
 * goes through the same method as an explicit close.
 */
#include "framework/overlay.h"

#include "framework/overlay_view.h"
#include "framework/top_window.h"

namespace {

Overlay* s_overlay = nullptr;

// The view on the window the UI draws in now; moved there when the window changed, dropped when
// there is none.
template <typename View> View* viewOnTopWindow(QPointer<View>& view)
{
    QWidget* window = framework::topWindow();
    if (!window) {
        delete view.data();
        return nullptr;
    }
    // Deleting the view also clears the guarded pointer, so the next check builds a new one on the
    // current window.
    if (view && view->parentWidget() != window)
        delete view.data();
    if (!view)
        view = new View(window);
    return view;
}

} // namespace

// Never destroyed at exit: its views belong to windows that are gone by then.
Overlay& Overlay::instance()
{
    if (!s_overlay)
        s_overlay = new Overlay;
    return *s_overlay;
}

void Overlay::resetInstance()
{
    // The pointer is emptied before the old overlay's destructor runs, so instance() cannot return
    // one that is being destroyed.
    delete std::exchange(s_overlay, nullptr);
}

Overlay::Overlay()
{
    connect(m_noticeTimer.get(), &OneShotTimer::timeout, this, &Overlay::dismiss);
    connect(m_snackbarTimer.get(), &OneShotTimer::timeout, this, &Overlay::closeSnackbar);
}

Overlay::~Overlay()
{
    // The views are children of their windows, not of the overlay, so they would outlive it. One
    // that went with its window reads as null, and deleting that does nothing.
    delete m_view.data();
    delete m_snackbarView.data();
}

void Overlay::showLoading(const QString& caption, Mask mask)
{
    show(Kind::Loading, caption, mask);
}

void Overlay::showProgress(double value, const QString& caption, Mask mask)
{
    show(Kind::Progress, caption, mask, value);
}

void Overlay::showToast(const QString& text)
{
    show(Kind::Toast, text);
}

void Overlay::showToast(const QString& text, std::chrono::milliseconds lasting)
{
    show(Kind::Toast, text, Mask::None, 0, lasting);
}

void Overlay::showSuccess(const QString& text)
{
    show(Kind::Success, text);
}

void Overlay::showError(const QString& text)
{
    show(Kind::Error, text);
}

void Overlay::showInfo(const QString& text)
{
    show(Kind::Info, text);
}

void Overlay::dismiss()
{
    m_noticeTimer->stop();
    if (m_kind == Kind::None)
        return;
    m_kind = Kind::None;
    m_text.clear();
    m_mask = Mask::None;
    m_progress = 0;
    render();
}

void Overlay::show(
    Kind kind, const QString& text, Mask mask, double progress, std::optional<std::chrono::milliseconds> lasting)
{
    // The same notice again while it shows (a reload failing again) neither flickers nor stays longer.
    const bool notice = kind != Kind::Loading && kind != Kind::Progress;
    // Loading and Progress are exempt, since a new progress value under the same caption must
    // still be drawn.
    if (notice && kind == m_kind && text == m_text)
        return;
    m_kind = kind;
    m_text = text;
    m_mask = mask;
    m_progress = progress;
    // A toast's timer with 500 ms left would otherwise close the busy indicator that replaced the
    // toast.
    if (kind == Kind::Loading || kind == Kind::Progress)
        m_noticeTimer->stop();
    else
        m_noticeTimer->start(lasting.value_or(m_noticeDuration));
    render();
}

void Overlay::render()
{
    // Clearing only updates a view that exists; none is created just to be hidden.
    if (m_kind == Kind::None) {
        if (m_view)
            m_view->setState(m_kind, m_text, m_mask, m_progress);
    } else if (auto* view = viewOnTopWindow(m_view)) {
        view->setState(m_kind, m_text, m_mask, m_progress);
    }
    emit changed();
}

void Overlay::showSnackbar(const QString& title, const QString& message, int durationMs, bool closable)
{
    m_snackbarShowing = true;
    m_snackbarTitle = title;
    m_snackbarMessage = message;
    m_snackbarClosable = closable;
    // Unlike a notice, the same snackbar shown again restarts its countdown.
    m_snackbarTimer->start(std::chrono::milliseconds(durationMs));
    renderSnackbar();
}

void Overlay::closeSnackbar()
{
    m_snackbarTimer->stop();
    if (!m_snackbarShowing)
        return;
    m_snackbarShowing = false;
    m_snackbarTitle.clear();
    m_snackbarMessage.clear();
    renderSnackbar();
}

void Overlay::renderSnackbar()
{
    if (!m_snackbarShowing) {
        if (m_snackbarView)
            m_snackbarView->hide();
    } else if (auto* view = viewOnTopWindow(m_snackbarView)) {
        // This runs on each showing, often with the same view; the unique connection keeps one
        // click from calling the slot several times.
        connect(view, &framework::SnackbarView::closeClicked, this, &Overlay::closeSnackbar, Qt::UniqueConnection);
        view->setContent(m_snackbarTitle, m_snackbarMessage, m_snackbarClosable);
    }
    emit snackbarChanged();
}

void Overlay::setNoticeDuration(std::chrono::milliseconds duration)
{
    // Read when a notice starts; one already counting down keeps its time.
    m_noticeDuration = duration;
}
