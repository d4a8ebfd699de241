// Walks one stop of the client as a user would, on a real display: opens the route, moves the
// pointer across every visible widget, narrows the window and widens it again, presses every kind
// of control it shows (back and close last; the stop opens again when one took it away) and closes
// what they open (Esc, then its close button), and leaves by another route and by back. What goes
// wrong on the way is a finding (warning_watch).
#pragma once

#include "walk_stops.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

class QWidget;

// What the walk did, over all its stops.
struct WalkFigures {
    int stops = 0;
    int presses = 0; // controls pressed, one of each kind a stop
    int opened = 0; // dialogs, sheets, menus or windows the presses opened and closed
    int reopened = 0; // times a stop opened again after a control took its page away
    int leftByRouteAndBack = 0; // stops left by another route, returned to, and left by back
    QStringList withoutPress; // stops where no control was pressed
    int pastLimit = 0; // kinds of control left unpressed past the limit a stop
    QStringList stopsPastLimit; // the stops that showed more kinds than the limit
};

struct WalkOptions {
    // Hover and resize only, with fewer widgets a page: the walk CI runs.
    bool bounded = false;
    int hoverLimit = 400;
    int pressLimit = 40;
    int narrowWidth = 600;
    std::chrono::milliseconds settle{900};
    // Where the sight saves each grab it measured (none: not saved).
    QString pictures;
    // The sight's theme and width ("dark/1024") and the faults it knows of there, by `sightKey`:
    // a known fault is printed, not counted as a finding.
    QString sight;
    QSet<QString> knownFaults;
};

class Walker {
public:
    Walker(QWidget& window, WalkOptions options);

    // Walks `stop` from the main page and returns to it; false when the stop did not open.
    bool walk(const WalkStop& stop);
    // Looks at `stop` as it shows at the window's size: at rest, then with the pointer on one card
    // or row of each kind, then at what each kind of control that opens something where it is
    // opens (a menu, a picker, a side panel, a tab; on a card, while the pointer shows it),
    // scrolled into view first (sight_check.h); each fault is a finding. False when it did not
    // open.
    bool look(const WalkStop& stop);

    const WalkFigures& figures() const { return m_figures; }
    const QSet<QString>& knownFaultsSeen() const { return m_knownSeen; }
    // The client signed the demo account out (it shows the login page in place of the main page):
    // the walk cannot go on.
    bool signedOut() const { return m_signedOut; }

private:
    // A kind of control to press (pressKey), and the control the stop showed first of that kind.
    struct Target {
        QString key;
        QPointer<QWidget> control;
    };
    enum class Opened { Missed, Nothing, Menu, Modal, Dialog, Window, Page, Replaced };

    bool open(const WalkStop& stop);
    // Waits until the client is at rest (settled.h), at most `limit` stretched on a slow machine;
    // a stop that does not come to rest is a finding that names what still moved.
    void settle(std::chrono::milliseconds limit);
    bool reopen(const WalkStop& stop);
    void hover(QPointer<QWidget> root, int limit);
    void lookAt(QWidget& window, QWidget* root, const QString& state);
    // Looks at what `what`'s press opened over the window: a menu, a dialog run by exec().
    void lookAtOpened(const QString& what);
    QList<Target> openers(QWidget* root, const QSet<QString>& pressed);
    void pressOpeners(const WalkStop& stop, QWidget* root, QSet<QString>& pressed);
    void pointAt(QWidget* widget);
    void resizeNarrowAndBack();
    QList<Target> pressTargets();
    QWidget* controlFor(const Target& target) const;
    void pressControls(const WalkStop& stop);
    void pressRound(const QList<Target>& targets, QSet<QString>& pressed);
    Opened press(QPointer<QWidget> control, bool byCloseButton);
    void closeModals(bool byCloseButton);
    bool backToStop();
    void leave();
    void returnToMain(bool anew = false);
    void step(const QString& what);
    void finding(const QString& what);
    void escape();
    bool escapeUntil(const std::function<bool()>& done);

    QWidget& m_window;
    WalkOptions m_options;
    QString m_stop;
    QPointer<QWidget> m_page;
    bool m_ownPage = false; // the stop's page lies over the main page
    bool m_signedOut = false;
    WalkFigures m_figures;
    QSet<QString> m_richLabels; // labels not in plain text found so far, by stop
    QSet<QString> m_faultsSeen; // the stop's sight faults found so far
    QSet<QString> m_knownSeen; // the known faults the sight found again
};
