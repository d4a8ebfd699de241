#include "framework/registry.h"

#include "framework/controller.h"

#include <algorithm>

// Never destroyed: controllers must not close after the application object is gone. The runner
// clears the registry itself while the event loop still exists.
Registry& Registry::instance()
{
    static auto* registry = new Registry;
    return *registry;
}

void Registry::resetInstance()
{
    instance().clear();
}

Registry::~Registry()
{
    clear();
}

Registry::RouteScope::RouteScope(Registry& registry, quint64 routeId)
    : m_registry(registry)
{
    m_registry.m_routeScopes.push_back(routeId);
}

Registry::RouteScope::~RouteScope()
{
    m_registry.m_routeScopes.pop_back();
}

QObject* Registry::putObject(const Key& key, std::unique_ptr<QObject> object, bool permanent)
{
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        claimForCurrentRoute(it->second);
        return instantiate(it->second);
    }
    Entry& entry = insert(key, permanent);
    entry.object = std::move(object);
    QObject* registered = entry.object.get();
    if (auto* controller = qobject_cast<Controller*>(registered))
        controller->start();
    return registered;
}

void Registry::putFactory(const Key& key, Factory factory, bool permanent)
{
    if (auto it = m_entries.find(key); it != m_entries.end()) {
        claimForCurrentRoute(it->second);
        return;
    }
    insert(key, permanent).factory = std::move(factory);
}

Registry::Entry& Registry::insert(const Key& key, bool permanent)
{
    Entry& entry = m_entries[key];
    entry.permanent = permanent;
    entry.order = m_nextOrder++;
    if (!permanent && !m_routeScopes.empty())
        entry.routes.push_back(m_routeScopes.back());
    return entry;
}

// An entry that already belongs to routes is shared by the route now being built, so it lives
// until the last of them leaves. Entries registered outside any route stay unscoped.
void Registry::claimForCurrentRoute(Entry& entry)
{
    if (entry.permanent || entry.routes.empty() || m_routeScopes.empty())
        return;
    const quint64 route = m_routeScopes.back();
    if (std::find(entry.routes.begin(), entry.routes.end(), route) == entry.routes.end())
        entry.routes.push_back(route);
}

QObject* Registry::findObject(const Key& key)
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : instantiate(it->second);
}

QObject* Registry::instantiate(Entry& entry)
{
    if (!entry.object && entry.factory) {
        entry.object = std::exchange(entry.factory, nullptr)();
        if (auto* controller = qobject_cast<Controller*>(entry.object.get()))
            controller->start();
    }
    return entry.object.get();
}

bool Registry::contains(const Key& key) const
{
    return m_entries.contains(key);
}

bool Registry::removeEntry(const Key& key, bool force)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end() || (it->second.permanent && !force))
        return false;
    auto object = std::move(it->second.object);
    m_entries.erase(it);
    dispose(std::move(object));
    return true;
}

void Registry::closeRoute(quint64 routeId)
{
    std::vector<std::pair<quint64, Key>> leaving;
    for (auto& [key, entry] : m_entries) {
        if (std::erase(entry.routes, routeId) > 0 && entry.routes.empty())
            leaving.emplace_back(entry.order, key);
    }
    // Newest first, so a controller closes before the ones it was built on.
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [order, key] : leaving)
        removeEntry(key, false);
}

void Registry::clear()
{
    while (!m_entries.empty()) {
        auto newest = std::max_element(m_entries.begin(), m_entries.end(),
            [](const auto& a, const auto& b) { return a.second.order < b.second.order; });
        removeEntry(newest->first, true);
    }
}

// Closes a controller and deletes the object once control is back in the event loop, so a
// controller may remove itself (or its route) from inside one of its own methods.
void Registry::dispose(std::unique_ptr<QObject> object)
{
    if (!object)
        return;
    if (auto* controller = qobject_cast<Controller*>(object.get()))
        controller->close();
    object.release()->deleteLater();
}
