// The embedded web view. On xcb its page lives in the web view program and its window is embedded
// (HostedWebView), so the client never loads the web engine; elsewhere the view is made by the web
// view library beside the executable, loaded on the first use and kept for the run. Either way the
// view is driven through its "url" property.
#pragma once

#include <QByteArray>
#include <functional>
#include <optional>

class QWidget;

// A new web view, or nullptr when the engine cannot start here or the library cannot be loaded
// (logged).
QWidget* createEmbeddedWebView(QWidget* parent = nullptr);

// Whether views are held by the web view program (on xcb).
bool embeddedWebViewsHosted();

// Whether the web engine can start: run as root it ends the whole process unless its sandbox is
// turned off (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among QTWEBENGINE_CHROMIUM_FLAGS).
bool webEngineCanStart(bool runsAsRoot, const QByteArray& disableSandbox, const QByteArray& chromiumFlags);
// The same for this process.
bool webEngineCanStartHere();

// Test seams: views come from `factory` instead (an empty function restores the library), and
// views are hosted or not whatever the platform (nullopt restores the platform's choice).
void setEmbeddedWebViewFactory(std::function<QWidget*(QWidget* parent)> factory);
void setEmbeddedWebViewsHosted(std::optional<bool> hosted);
