// The app's private folder (owner-only) and the safe handling of files written there: folders
// 0700, files 0600, names from outside made harmless. Stateless.
#pragma once

#include <QString>

namespace velmora_common {

class PrivateFiles {
public:
    static constexpr int kMaxNameLength = 120;

    // The app's own data folder (created when missing); throws std::runtime_error when the
    // platform offers none. Stands in for the platform's documents and external-storage folders.
    static QString appDataDir();
    // Creates the folder with its parents, owner-only; throws std::runtime_error on failure.
    static void ensureDir(const QString& path);
    // "<cache folder>/<name>", created when missing; it and the cache folder are owner-only (made so
    // when found open). Throws std::runtime_error when the platform offers no cache folder.
    static QString cacheDir(const QString& name);
    // Qt's own settings file (the file dialog's folder history, QtProject.conf) owner-only: made
    // so, or created empty so, before a dialog writes it; later writes keep the mode.
    static void keepToolkitSettingsPrivate();
    // Creates an empty owner-only file when none exists; throws std::runtime_error on failure.
    static void createEmpty(const QString& path);
    // `path` when nothing exists there, else the first free "<base>_<n>.<ext>" beside it.
    static QString uniquePath(const QString& path);
    // A file name safe to write inside a folder: no separators, no "..", no control characters,
    // at most kMaxNameLength characters; "file" when nothing usable is left.
    static QString sanitiseFileName(const QString& name);
};

} // namespace velmora_common
