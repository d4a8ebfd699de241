// The call timer's one-second beat. QtCallTicker uses a QTimer; tests tick by hand. Owned by the
// call controls.
#pragma once

#include <QObject>
#include <QTimer>

class CallTicker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;

signals:
    void tick();
};

class QtCallTicker : public CallTicker {
    Q_OBJECT
public:
    explicit QtCallTicker(QObject* parent = nullptr)
        : CallTicker(parent)
    {
        m_timer.setInterval(1000);
        connect(&m_timer, &QTimer::timeout, this, &CallTicker::tick);
    }
    void start() override { m_timer.start(); }

private:
    QTimer m_timer;
};
