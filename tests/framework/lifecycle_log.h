// Controllers and guards for the framework tests that write what happens to them into one log.
#pragma once

#include "framework/controller.h"
#include "framework/route_middleware.h"

#include <QStringList>

// What happened, in order, as "<who>:<what>" lines.
inline QStringList& lifecycleLog()
{
    static QStringList log;
    return log;
}

class LoggingController : public Controller {
    Q_OBJECT
public:
    explicit LoggingController(QString name = "controller")
        : m_name(std::move(name))
    {
    }
    QString name() const { return m_name; }

protected:
    void onInit() override { lifecycleLog() << m_name + ":init"; }
    void onReady() override { lifecycleLog() << m_name + ":ready"; }
    void onClose() override { lifecycleLog() << m_name + ":close"; }

private:
    QString m_name;
};

// Distinct controller types, as pages have.
class HomeController : public LoggingController {
    Q_OBJECT
public:
    using LoggingController::LoggingController;
};
class LoginController : public LoggingController {
    Q_OBJECT
public:
    using LoggingController::LoggingController;
};
class SessionController : public LoggingController {
    Q_OBJECT
public:
    using LoggingController::LoggingController;
};

// Logs every hook; redirects to `target` while `redirecting` is set.
class LoggingGuard : public RouteMiddleware {
public:
    LoggingGuard(QString name, int priority, QString target = {})
        : RouteMiddleware(priority)
        , m_name(std::move(name))
        , m_target(std::move(target))
    {
    }

    void onPageCalled(RouteEntry& entry) override { lifecycleLog() << m_name + ":called " + entry.name; }
    std::optional<QString> redirect(const QString& route) override
    {
        lifecycleLog() << m_name + ":redirect " + route;
        if (m_target.isEmpty())
            return std::nullopt;
        return m_target;
    }
    void onBindingsStart(std::vector<std::shared_ptr<Binding>>&) override { lifecycleLog() << m_name + ":bindings"; }
    void onPageDispose() override { lifecycleLog() << m_name + ":dispose"; }

private:
    QString m_name;
    QString m_target;
};
