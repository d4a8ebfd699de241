// Observable state of a controller: Rx<T> holds one value, RxList<T> a list; both tell their
// listeners after each change. A listener belongs to a context object and is dropped with it.
#pragma once

#include <QList>
#include <QObject>
#include <concepts>
#include <functional>
#include <memory>

namespace framework::detail {

// The change signal behind Rx and RxList (templates cannot declare signals).
class RxNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};

} // namespace framework::detail

template <typename T> class Rx {
public:
    explicit Rx(T initial = T{})
        : m_value(std::move(initial))
    {
    }
    Rx(const Rx&) = delete;
    Rx& operator=(const Rx&) = delete;

    const T& value() const { return m_value; }
    const T& operator()() const { return m_value; }

    // Stores `value`; listeners hear of it only when it differs from the one held.
    void set(T value)
    {
        if constexpr (std::equality_comparable<T>) {
            if (value == m_value)
                return;
        }
        m_value = std::move(value);
        refresh();
    }
    Rx& operator=(T value)
    {
        set(std::move(value));
        return *this;
    }

    // Changes the value in place, then tells the listeners.
    template <typename Mutate> void mutate(Mutate&& change)
    {
        change(m_value);
        refresh();
    }

    // Tells the listeners without a change (after the held value was edited from outside).
    void refresh() { emit m_notifier->changed(); }

    QMetaObject::Connection listen(QObject* context, std::function<void(const T&)> onChange) const
    {
        return QObject::connect(m_notifier.get(), &framework::detail::RxNotifier::changed, context,
            [this, onChange = std::move(onChange)] { onChange(m_value); });
    }

private:
    T m_value;
    std::unique_ptr<framework::detail::RxNotifier> m_notifier = std::make_unique<framework::detail::RxNotifier>();
};

template <typename T> class RxList {
public:
    RxList() = default;
    explicit RxList(QList<T> items)
        : m_items(std::move(items))
    {
    }
    RxList(const RxList&) = delete;
    RxList& operator=(const RxList&) = delete;

    const QList<T>& value() const { return m_items; }
    const QList<T>& operator()() const { return m_items; }
    qsizetype size() const { return m_items.size(); }
    bool isEmpty() const { return m_items.isEmpty(); }
    const T& at(qsizetype index) const { return m_items.at(index); }
    const T& operator[](qsizetype index) const { return m_items.at(index); }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    void append(T item)
    {
        m_items.append(std::move(item));
        refresh();
    }
    void append(const QList<T>& items)
    {
        m_items.append(items);
        refresh();
    }
    void insert(qsizetype index, T item)
    {
        m_items.insert(index, std::move(item));
        refresh();
    }
    void replace(qsizetype index, T item)
    {
        m_items.replace(index, std::move(item));
        refresh();
    }
    void removeAt(qsizetype index)
    {
        m_items.removeAt(index);
        refresh();
    }
    template <typename Predicate> qsizetype removeIf(Predicate&& predicate)
    {
        const auto removed = m_items.removeIf(std::forward<Predicate>(predicate));
        if (removed > 0)
            refresh();
        return removed;
    }
    void clear()
    {
        m_items.clear();
        refresh();
    }
    // Replaces the whole list.
    void assign(QList<T> items)
    {
        m_items = std::move(items);
        refresh();
    }
    // Changes the list in place, then tells the listeners once.
    template <typename Mutate> void mutate(Mutate&& change)
    {
        change(m_items);
        refresh();
    }

    void refresh() { emit m_notifier->changed(); }

    QMetaObject::Connection listen(QObject* context, std::function<void(const QList<T>&)> onChange) const
    {
        return QObject::connect(m_notifier.get(), &framework::detail::RxNotifier::changed, context,
            [this, onChange = std::move(onChange)] { onChange(m_items); });
    }

private:
    QList<T> m_items;
    std::unique_ptr<framework::detail::RxNotifier> m_notifier = std::make_unique<framework::detail::RxNotifier>();
};
