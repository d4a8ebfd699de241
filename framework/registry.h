// The dependency registry: owns controllers and services by type and tag, starts controllers when
// created and closes them when removed. Entries registered while a route is built belong to it and
// leave with it; permanent entries stay until removed with force. One instance for the process.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

class Registry {
public:
    struct Options {
        QString tag;
        bool permanent = false;
    };

    static Registry& instance();
    // Test seam: removes every entry (permanent ones too), closing the controllers.
    static void resetInstance();

    // Registers `object` unless an entry of the same type and tag exists; returns the registered
    // instance (the existing one, created now if it was lazy, or `object`).
    template <typename T> T* put(std::unique_ptr<T> object, const Options& options = {})
    {
        static_assert(std::is_base_of_v<QObject, T>);
        return static_cast<T*>(putObject(key<T>(options.tag), std::move(object), options.permanent));
    }

    // Registers a factory that creates the instance on the first find(); keeps an existing entry.
    template <typename T> void lazyPut(std::function<std::unique_ptr<T>()> factory, const Options& options = {})
    {
        static_assert(std::is_base_of_v<QObject, T>);
        putFactory(
            key<T>(options.tag), [factory = std::move(factory)]() -> std::unique_ptr<QObject> { return factory(); },
            options.permanent);
    }

    // The registered instance, created now if it was registered lazily; nullptr when none is.
    template <typename T> T* find(const QString& tag = {}) { return static_cast<T*>(findObject(key<T>(tag))); }

    // The registered instance, or a default-made one registered now when none is.
    template <typename T> T* findOrPut()
    {
        if (T* object = find<T>())
            return object;
        return put(std::make_unique<T>());
    }

    template <typename T> bool isRegistered(const QString& tag = {}) const { return contains(key<T>(tag)); }

    // Removes the entry and closes its controller; permanent entries only with `force`.
    template <typename T> bool remove(const QString& tag = {}, bool force = false)
    {
        return removeEntry(key<T>(tag), force);
    }

    // Marks entries registered until the guard ends as belonging to the route `routeId`.
    class RouteScope {
    public:
        RouteScope(Registry& registry, quint64 routeId);
        ~RouteScope();
        RouteScope(const RouteScope&) = delete;
        RouteScope& operator=(const RouteScope&) = delete;

    private:
        Registry& m_registry;
    };

    // The route left the stack: removes the entries that belonged to it alone.
    void closeRoute(quint64 routeId);

    Registry() = default;
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

private:
    using Key = std::pair<std::type_index, QString>;
    using Factory = std::function<std::unique_ptr<QObject>()>;
    struct Entry {
        std::unique_ptr<QObject> object;
        Factory factory;
        bool permanent = false;
        std::vector<quint64> routes;
        quint64 order = 0;
    };

    template <typename T> static Key key(const QString& tag) { return {std::type_index(typeid(T)), tag}; }

    QObject* putObject(const Key& key, std::unique_ptr<QObject> object, bool permanent);
    void putFactory(const Key& key, Factory factory, bool permanent);
    QObject* findObject(const Key& key);
    bool contains(const Key& key) const;
    bool removeEntry(const Key& key, bool force);
    void clear();

    Entry& insert(const Key& key, bool permanent);
    void claimForCurrentRoute(Entry& entry);
    QObject* instantiate(Entry& entry);
    static void dispose(std::unique_ptr<QObject> object);

    std::map<Key, Entry> m_entries;
    std::vector<quint64> m_routeScopes;
    quint64 m_nextOrder = 0;
};
