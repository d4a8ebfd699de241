/*
 * Forwards file questions to the static functions of QFileDialog, with the active window as
 * parent. The methods are virtual, so an instance in the registry can replace them for callers of
 * current().
 */
#include "utils/dialogs/file_dialogs.h"

#include "framework/registry.h"

#include <QApplication>
#include <QFileDialog>

QString FileDialogs::imageFilter()
{
    return QStringLiteral("图片 (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic *.heif)");
}

QString FileDialogs::videoFilter()
{
    return QStringLiteral("视频 (*.mp4 *.mov *.m4v *.avi *.mkv *.webm *.3gp)");
}

// The entries are separated by ";;", and the combined one comes first, so the dialog starts with
// it.
QString FileDialogs::mediaFilter()
{
    return QStringLiteral("图片和视频 (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic *.heif *.mp4 *.mov *.m4v "
                          "*.avi *.mkv *.webm *.3gp);;")
        + imageFilter() + QStringLiteral(";;") + videoFilter();
}

FileDialogs& FileDialogs::current()
{
    // Looked up on each call, so a later registration takes effect at once.
    if (auto* registered = Registry::instance().find<FileDialogs>())
        return *registered;
    static FileDialogs platformDialogs;
    return platformDialogs;
}

QString FileDialogs::openFile(const QString& title, const QString& filter, const QString& directory)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, directory, filter);
}

QStringList FileDialogs::openFiles(const QString& title, const QString& filter, const QString& directory)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), title, directory, filter);
}

QString FileDialogs::saveFile(const QString& title, const QString& proposedName, const QString& filter)
{
    // Qt takes the proposed name in the directory argument and preselects the file.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, proposedName, filter);
}
