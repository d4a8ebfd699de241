// The process-wide event bus (`eventBus()`): pages and panels fire `BusModel` and `BusModel2`
// messages; each is delivered after the sender's call has returned, to every listener of its type
// subscribed at firing time, in firing order. A listener lives while its context object does.
#pragma once

#include "framework/subject.h"
#include "model/bus_model.h"

class EventBus {
public:
    void fire(const BusModel& message) { m_messages.add(message); }
    void fire(const BusModel2& message) { m_handOvers.add(message); }

    Subscription on(QObject* context, std::function<void(const BusModel&)> listener)
    {
        return m_messages.listen(context, std::move(listener));
    }
    Subscription onHandOver(QObject* context, std::function<void(const BusModel2&)> listener)
    {
        return m_handOvers.listen(context, std::move(listener));
    }

private:
    PublishSubject<BusModel> m_messages;
    PublishSubject<BusModel2> m_handOvers;
};

EventBus& eventBus();
