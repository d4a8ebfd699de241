// Base of every page controller: lifecycle hooks run by the Registry that owns the controller,
// and update() announcements that views use to rebuild the whole view or the parts with an id.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

class Controller : public QObject {
    Q_OBJECT
public:
    explicit Controller(QObject* parent = nullptr);

    // Announces a change to the views watching without an id.
    void update();
    // Announces a change to the views watching one of `ids`; an id no view watches changes nothing.
    void update(const QStringList& ids);

    // Calls `rebuild` on every update() without ids, while `view` exists.
    QMetaObject::Connection watch(QObject* view, std::function<void()> rebuild);
    // As watch(view, rebuild), for a view that a shown window may keep hidden (a tab or a page
    // under the current one): while it is hidden there, updates only mark it stale and one
    // rebuild runs when it is shown again.
    QMetaObject::Connection watchShown(QWidget* view, std::function<void()> rebuild);
    // Calls `rebuild` on every update() naming `id`, while `view` exists.
    QMetaObject::Connection watch(QObject* view, const QString& id, std::function<void()> rebuild);

    bool isInitialized() const { return m_initialized; }
    bool isReady() const { return m_ready; }
    bool isClosed() const { return m_closed; }

signals:
    // Empty `ids`: an update without ids.
    void updated(const QStringList& ids);

protected:
    // Runs once, when the controller is registered (or first found when registered lazily).
    virtual void onInit() { }
    // Runs once, after the UI has drawn its next frame following onInit.
    virtual void onReady() { }
    // Runs once, when the controller is removed from the Registry; release timers and
    // subscriptions here.
    virtual void onClose() { }

private:
    friend class Registry;
    void start();
    void close();

    bool m_initialized = false;
    bool m_ready = false;
    bool m_closed = false;
};
