// The embedded web view: made by the web view library beside the executable, which is loaded on
// the first use and kept for the run (the web engine is large; loading it at start would slow
// every start). The view is driven through its "url" property.
#pragma once

#include <QByteArray>
#include <functional>

class QWidget;

// A new web view, or nullptr when the library cannot be loaded or the engine cannot start here
// (logged).
QWidget* createEmbeddedWebView(QWidget* parent = nullptr);

// Starts the web engine ahead of the first preview, where no one waits for it: on the event loop's
// later turns, the library, then one view (the engine starts with it), then that view shown once
// off screen inside `window`. The view is kept for the next createEmbeddedWebView. Once a run;
// nothing where the engine cannot start.
void warmUpEmbeddedWebView(QWidget* window);

// Whether the web engine can start: run as root it ends the whole process unless its sandbox is
// turned off (QTWEBENGINE_DISABLE_SANDBOX, or --no-sandbox among QTWEBENGINE_CHROMIUM_FLAGS).
bool webEngineCanStart(bool runsAsRoot, const QByteArray& disableSandbox, const QByteArray& chromiumFlags);
// The same for this process.
bool webEngineCanStartHere();

// Test seam: views come from `factory` instead (an empty function restores the library).
void setEmbeddedWebViewFactory(std::function<QWidget*(QWidget* parent)> factory);
