// Broadcast streams on the UI thread: PublishSubject<T> (no replay) and BehaviorSubject<T> (replays
// its latest value to a new listener). Delivery is posted to the event loop in firing order; a
// listener belongs to a context object and is never called once it is gone or cancelled.
#pragma once

#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace framework::detail {

struct ListenerState {
    bool active = true;
};

template <typename T> struct Listener : ListenerState {
    QPointer<QObject> context;
    std::function<void(const T&)> onValue;
};

} // namespace framework::detail

// A handle on one listener. Copying it does not copy the listener; dropping it does not cancel.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<framework::detail::ListenerState> state)
        : m_state(std::move(state))
    {
    }

    void cancel()
    {
        if (auto state = m_state.lock())
            state->active = false;
        m_state.reset();
    }
    bool isActive() const
    {
        auto state = m_state.lock();
        return state && state->active;
    }

private:
    std::weak_ptr<framework::detail::ListenerState> m_state;
};

namespace framework::detail {

// Listener list and queued delivery shared by both subjects.
template <typename T> class SubjectBase {
public:
    SubjectBase() = default;
    SubjectBase(const SubjectBase&) = delete;
    SubjectBase& operator=(const SubjectBase&) = delete;
    ~SubjectBase()
    {
        for (auto& listener : m_listeners)
            listener->active = false;
    }

    bool hasListeners() const
    {
        return std::any_of(m_listeners.begin(), m_listeners.end(), [](const auto& l) { return isLive(*l); });
    }

protected:
    using ListenerPtr = std::shared_ptr<Listener<T>>;

    ListenerPtr addListener(QObject* context, std::function<void(const T&)> onValue)
    {
        Q_ASSERT(context);
        auto listener = std::make_shared<Listener<T>>();
        listener->context = context;
        listener->onValue = std::move(onValue);
        prune();
        m_listeners.push_back(listener);
        return listener;
    }

    void broadcast(const T& value)
    {
        prune();
        for (const auto& listener : m_listeners)
            deliver(listener, value);
    }

    static void deliver(const ListenerPtr& listener, const T& value)
    {
        QMetaObject::invokeMethod(
            listener->context.data(),
            [listener, value] {
                if (isLive(*listener))
                    listener->onValue(value);
            },
            Qt::QueuedConnection);
    }

private:
    static bool isLive(const Listener<T>& listener) { return listener.active && listener.context; }

    void prune()
    {
        std::erase_if(m_listeners, [](const auto& l) { return !isLive(*l); });
    }

    std::vector<ListenerPtr> m_listeners;
};

} // namespace framework::detail

template <typename T> class PublishSubject : public framework::detail::SubjectBase<T> {
public:
    void add(const T& value) { this->broadcast(value); }

    // `onValue` runs in `context`'s thread, for as long as `context` exists.
    Subscription listen(QObject* context, std::function<void(const T&)> onValue)
    {
        return Subscription(this->addListener(context, std::move(onValue)));
    }
};

template <typename T> class BehaviorSubject : public framework::detail::SubjectBase<T> {
public:
    BehaviorSubject() = default;
    explicit BehaviorSubject(T seed)
        : m_latest(std::move(seed))
    {
    }

    void add(const T& value)
    {
        m_latest = value;
        this->broadcast(value);
    }

    // `onValue` first receives the latest value (if any), then every later one, in `context`'s
    // thread, for as long as `context` exists.
    Subscription listen(QObject* context, std::function<void(const T&)> onValue)
    {
        auto listener = this->addListener(context, std::move(onValue));
        if (m_latest)
            this->deliver(listener, *m_latest);
        return Subscription(listener);
    }

    bool hasValue() const { return m_latest.has_value(); }
    // The latest value; only valid when hasValue().
    const T& value() const { return *m_latest; }

private:
    std::optional<T> m_latest;
};
