// How the client's own web views draw, where they are not hosted by the web view program. Qt
// re-creates a shown top-level window whose surface does not suit a child drawing through OpenGL
// (it vanishes for a moment and comes back blank), so the choice is made once, before the main
// window's first show, and the window is made for it.
#pragma once

#include <optional>

class QWidget;

enum class WebViewDrawing {
    OpenGL, // on a graphics card: the window is flushed through OpenGL from its first frame
    Software, // no OpenGL, a software renderer, or views hosted elsewhere: the window's raster flush
};

// Through OpenGL where it runs on a graphics card and the engine can start in the client; in
// software otherwise. Decided on the first call, before any web view.
WebViewDrawing webViewDrawing();

// Readies a top-level window that has not been shown yet for the web views it will hold.
void prepareWindowForWebViews(QWidget* window);

// Test seam: the drawing to use instead of the machine's (nullopt restores the machine's).
void setWebViewDrawing(std::optional<WebViewDrawing> drawing);
