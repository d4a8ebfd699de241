// Walks one stop of the client as a user would, on a real display: opens the route, moves the
// pointer across every visible widget, narrows the window and widens it again, presses the
// controls that open a dialog, sheet or menu and closes each (Esc, then its close button), and
// leaves by another route and by back.
#pragma once

#include "walk_stops.h"

#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <chrono>

class QWidget;

struct WalkOptions {
    // Hover and resize only, with fewer widgets a page: the walk CI runs.
    bool bounded = false;
    int hoverLimit = 400;
    int pressLimit = 30;
    int narrowWidth = 600;
    std::chrono::milliseconds settle{900};
};

class Walker {
public:
    Walker(QWidget& window, WalkOptions options);

    // Walks `stop` from the main page and returns to it; false when the stop did not open.
    bool walk(const WalkStop& stop);

    // What the presses opened, over the whole walk.
    int openedCount() const { return m_opened; }

private:
    enum class Opened { Nothing, Menu, Modal, Dialog, Window, Page, Replaced };

    bool open(const WalkStop& stop);
    void hover(QPointer<QWidget> root, int limit);
    void pointAt(QWidget* widget);
    void resizeNarrowAndBack();
    void pressOpeners();
    Opened press(QWidget* control, bool byCloseButton);
    void closeModals(bool byCloseButton);
    bool backToStop();
    void leave();
    void returnToMain();
    void step(const QString& what);
    void escape();

    QWidget& m_window;
    WalkOptions m_options;
    QString m_stop;
    QPointer<QWidget> m_page;
    int m_opened = 0;
};
