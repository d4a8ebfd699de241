// Named navigation over the page host the main window hands in: a stack of pages, dialogs and
// sheets, each with the result its opener awaits; runs guards, bindings and page builders and
// closes a route's controllers when it leaves. One instance for the process.
#pragma once

#include "framework/route_entry.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;

namespace framework {
class RouteResult;
}

// A page that handles the user's back action itself (for instance to ask before leaving).
class BackActionHandler {
public:
    virtual ~BackActionHandler() = default;
    // True when the page took care of the back action; false lets the router go back.
    virtual bool handleBackAction() = 0;
};

struct DialogOptions {
    QString name;
    QColor barrierColor = QColor(0, 0, 0, 128);
    // A press on the barrier closes the dialog (without a result).
    bool barrierDismissible = true;
    // Dialogs: the content covers the whole window instead of being centred.
    bool fill = false;
    // Bottom sheets: the most of the window's height the sheet may take.
    double maxHeightRatio = 9.0 / 16.0;
    // The content's size where its design gives one (else its own hint): a width, a height or a
    // share of the window's height. The window less a margin caps it.
    std::optional<int> width;
    std::optional<int> height;
    std::optional<double> heightRatio;
};

struct PopupMenuItem {
    QString text;
    QVariant value;
    bool enabled = true;
    QString toolTip; // shown while the pointer rests on the item
};

class Router : public QObject {
    Q_OBJECT
public:
    static Router& instance();
    // Test seam: drops the instance (closing every route, its result empty); the next
    // instance() starts without routes, stack or host.
    static void resetInstance();

    Router();
    ~Router() override;

    // Pages are shown in `host`; dialogs and sheets over its window.
    void setPageHost(QStackedWidget* host);
    QStackedWidget* pageHost() const;
    // The bands of the window that dialogs, sheets and their dim layers leave free (the window's
    // own title strip).
    void setModalInsets(const QMargins& insets);
    QMargins modalInsets() const { return m_modalInsets; }

    void addRoutes(const std::vector<RouteEntry>& routes);
    // The route shown for any name that is not in the table (its guards do not run).
    void setUnknownRoute(const RouteEntry& route);

    // Opens the route on top; finishes with the result the route is closed with (an empty
    // QVariant when it is removed otherwise or cannot open).
    QCoro::Task<QVariant> toNamed(const QString& name, const RouteArguments& arguments = {});
    // Opens the route in place of the top one.
    QCoro::Task<QVariant> offNamed(const QString& name, const RouteArguments& arguments = {});
    // Opens the route and removes every other one.
    QCoro::Task<QVariant> offAllNamed(const QString& name, const RouteArguments& arguments = {});
    // Opens a page that has no route name (no guards).
    QCoro::Task<QVariant> to(std::function<QWidget*()> page, const RouteArguments& arguments = {},
        Transition transition = Transition::RightToLeft);

    // Closes the top route (dialog, sheet or page) with `result`; the last page stays.
    void back(const QVariant& result = {});
    // The user's back action (Esc, the mouse's back button): asks the interceptors (the latest
    // first), then the top dialog's or sheet's content, else the page (BackActionHandler), before
    // going back.
    void backAction();
    // Lets `owner` take the back action first while it is registered: `intercept` returns true
    // when it took care of it. Dropped with removeBackInterceptor or when `owner` is destroyed.
    void addBackInterceptor(QObject* owner, std::function<bool()> intercept);
    void removeBackInterceptor(QObject* owner);

    QCoro::Task<QVariant> dialog(std::function<QWidget*()> content, const DialogOptions& options = {});
    QCoro::Task<QVariant> bottomSheet(std::function<QWidget*()> content, const DialogOptions& options = {});
    // Finishes with the chosen item's value, or an empty QVariant when the menu was dismissed.
    // The menu opens at `globalPos`, moved as little as needed to lie inside the window.
    QCoro::Task<QVariant> popupMenu(const QPoint& globalPos, const QList<PopupMenuItem>& items);

    // The top page's route name and arguments.
    QString currentRoute() const;
    RouteArguments arguments() const;
    QString previousRoute() const;
    QWidget* currentPage() const;
    bool isDialogOpen() const;
    // Whether `widget` lies in the route on top (the top dialog or sheet, else the top page):
    // what the user's back action reaches first.
    bool isInTopRoute(const QWidget* widget) const;
    // Route names from the bottom of the stack to its top (dialogs and sheets included).
    QStringList stack() const;

signals:
    // The top page changed (route observer).
    void routeChanged(const QString& current, const QString& previous);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Page, Dialog, Sheet };
    struct ActiveRoute;
    enum class Placement { Push, ReplaceTop, ReplaceAll };

    std::shared_ptr<framework::RouteResult> open(
        const QString& name, const RouteArguments& arguments, Placement placement);
    std::optional<RouteEntry> resolve(QString name);
    ActiveRoute& push(Kind kind, const RouteEntry& entry, const RouteArguments& arguments);
    void showPage(ActiveRoute& route, Transition transition, const QString& previous);
    std::shared_ptr<framework::RouteResult> showModal(
        Kind kind, std::function<QWidget*()> content, const DialogOptions& options);
    void removeBelowTop(Placement placement);
    void dispose(std::unique_ptr<ActiveRoute> route, const QVariant& result);
    void closeRoute(quint64 id, const QVariant& result);
    const ActiveRoute* topPage() const;
    QWidget* window() const;

    struct BackInterceptor {
        QPointer<QObject> owner;
        std::function<bool()> intercept;
    };

    QPointer<QStackedWidget> m_host;
    QMargins m_modalInsets;
    std::vector<BackInterceptor> m_backInterceptors;
    QHash<QString, RouteEntry> m_routes;
    std::optional<RouteEntry> m_unknownRoute;
    std::vector<std::unique_ptr<ActiveRoute>> m_stack;
    quint64 m_nextId = 0;
};
