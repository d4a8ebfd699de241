#include "framework/controller.h"

#include "framework/first_frame.h"
#include "framework/frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Rebuilds `view`; one that can be seen is not painted again until the widgets the rebuild added
// are shown and laid out. Qt shows them on the next turn of the event loop and lays them out on
// the turn after: a frame painted between drew them piled at their first geometry.
void rebuildLaidOut(QWidget* view, const std::function<void()>& rebuild)
{
    if (!view->isVisible() || !view->updatesEnabled()) {
        rebuild();
        return;
    }
    view->setUpdatesEnabled(false);
    rebuild();
    QMetaObject::invokeMethod(
        view,
        [view] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            view->setUpdatesEnabled(true);
        },
        Qt::QueuedConnection);
}

// Runs a view's rebuild now when it can be seen, else once at its next show.
class ShownRebuild : public QObject {
public:
    ShownRebuild(QWidget* view, std::function<void()> rebuild)
        : QObject(view)
        , m_view(view)
        , m_rebuild(std::move(rebuild))
    {
        view->installEventFilter(this);
    }

    void request()
    {
        // A view whose window is not shown yet (being built, or in a test), or whose page is held
        // before its first frame, rebuilds at once: that frame must hold what it knows.
        m_stale = m_view->window()->isVisible() && !m_view->isVisible() && !inHeldPage();
        if (!m_stale)
            rebuildLaidOut(m_view, m_rebuild);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view && event->type() == QEvent::Show && m_stale) {
            m_stale = false;
            rebuildLaidOut(m_view, m_rebuild);
        }
        return false;
    }

private:
    bool inHeldPage() const
    {
        for (const QWidget* widget = m_view; widget; widget = widget->parentWidget())
            if (framework::firstFrameHold(widget))
                return true;
        return false;
    }

    QWidget* m_view;
    std::function<void()> m_rebuild;
    bool m_stale = false;
};

} // namespace

Controller::Controller(QObject* parent)
    : QObject(parent)
{
}

void Controller::update()
{
    emit updated({});
}

void Controller::update(const QStringList& ids)
{
    if (!ids.isEmpty())
        emit updated(ids);
}

QMetaObject::Connection Controller::watch(QObject* view, std::function<void()> rebuild)
{
    return connect(this, &Controller::updated, view, [rebuild = std::move(rebuild)](const QStringList& ids) {
        if (ids.isEmpty())
            rebuild();
    });
}

QMetaObject::Connection Controller::watchShown(QWidget* view, std::function<void()> rebuild)
{
    auto* later = new ShownRebuild(view, std::move(rebuild));
    return connect(this, &Controller::updated, later, [later](const QStringList& ids) {
        if (ids.isEmpty())
            later->request();
    });
}

QMetaObject::Connection Controller::watch(QObject* view, const QString& id, std::function<void()> rebuild)
{
    return connect(this, &Controller::updated, view, [id, rebuild = std::move(rebuild)](const QStringList& ids) {
        if (ids.contains(id))
            rebuild();
    });
}

void Controller::start()
{
    if (m_initialized)
        return;
    m_initialized = true;
    onInit();
    framework::runAfterNextFrame(this, [this] {
        if (m_closed || m_ready)
            return;
        m_ready = true;
        onReady();
    });
}

void Controller::close()
{
    if (m_closed)
        return;
    m_closed = true;
    onClose();
}
