// The gallery's command line: which route to open with which arguments, the window size, how
// long to let the page settle, what it must show, where to click, and where to save the picture.
#pragma once

#include "shard.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <chrono>
#include <optional>

struct GalleryOptions {
    QString route;
    QVariantMap arguments;
    QString out;
    QSize size{1200, 800};
    std::chrono::milliseconds settle{1500};
    std::optional<QPoint> click;
    bool list = false;
    QString dialog; // a dialog scene to open over its page instead of a route
    bool checkDialogs = false; // check the dialog scenes' geometry (only `dialog` when given)
    bool checkNoteButton = false; // check that the note's button covers nothing (only `dialog`'s scene)
    bool checkContrast = false; // check that every text is readable, both themes (only `dialog`'s scene)
    bool dark = false; // the dark theme
    Shard shard; // the checks' cases this run takes (--shard i/n)
    // What the picture must show before it is taken: a shown widget of a class or object name,
    // "<name>.<property>" one whose property is set.
    QStringList expected;

    // Reads `arguments` (without the program name); nothing and `error` set when they are wrong.
    static std::optional<GalleryOptions> parse(const QStringList& arguments, QString* error);
    static QString usage();
};
