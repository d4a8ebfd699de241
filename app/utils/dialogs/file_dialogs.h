// The open and save dialogs behind one seam. Callers ask `FileDialogs::current()`: the instance
// registered in the Registry (tests register a double there) or else the platform's dialogs. Every
// call blocks until the user chooses; an empty answer means the dialog was cancelled.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class FileDialogs : public QObject {
    Q_OBJECT
public:
    // Name filters of the media library: pictures, videos, and both together.
    static QString imageFilter();
    static QString videoFilter();
    static QString mediaFilter();

    // The registered instance, else the platform dialogs (owned by this class).
    static FileDialogs& current();

    // One existing file; `filter` in QFileDialog's form ("图片 (*.png *.jpg)").
    virtual QString openFile(const QString& title, const QString& filter = {}, const QString& directory = {});
    // Several existing files, in the order chosen.
    virtual QStringList openFiles(const QString& title, const QString& filter = {}, const QString& directory = {});
    // A path to write, proposing `proposedName` (a bare file name or a path).
    virtual QString saveFile(const QString& title, const QString& proposedName = {}, const QString& filter = {});
};
