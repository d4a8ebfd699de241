// Pictures at http(s) or local file addresses for avatars: loaded once, kept in a small cache for
// the process, handed to the asker while it lives. UI thread only.
#pragma once

#include <QPixmap>
#include <QUrl>
#include <functional>

// Calls `done` with the picture (at once when cached, else when loaded; never on failure) unless
// `owner` is gone by then. Addresses of other schemes are ignored.
void loadRemoteImage(const QUrl& url, QObject* owner, std::function<void(const QPixmap&)> done);
