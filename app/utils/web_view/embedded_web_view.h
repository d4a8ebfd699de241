// The embedded web view: made by the web view library beside the executable, which is loaded on
// the first use and kept for the run (the web engine is large; loading it at start would slow
// every start). The view is driven through its "url" property.
#pragma once

#include <functional>

class QWidget;

// A new web view, or nullptr when the library cannot be loaded (logged).
QWidget* createEmbeddedWebView(QWidget* parent = nullptr);

// Test seam: views come from `factory` instead (an empty function restores the library).
void setEmbeddedWebViewFactory(std::function<QWidget*(QWidget* parent)> factory);
