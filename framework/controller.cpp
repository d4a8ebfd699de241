#include "framework/controller.h"

#include "framework/frame.h"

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
