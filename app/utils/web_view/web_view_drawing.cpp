#include "utils/web_view/web_view_drawing.h"

#include "utils/web_view/embedded_web_view.h"
#include "web_view/renderer.h"

#include <QOpenGLWidget>

namespace {

std::optional<WebViewDrawing>& drawingOverride()
{
    static std::optional<WebViewDrawing> drawing;
    return drawing;
}

WebViewDrawing machineDrawing()
{
    if (embeddedWebViewsHosted() || !webEngineCanStartHere())
        return WebViewDrawing::Software;
    return web_view_renderer::drawsOnGraphicsCard() ? WebViewDrawing::OpenGL : WebViewDrawing::Software;
}

} // namespace

WebViewDrawing webViewDrawing()
{
    if (drawingOverride())
        return *drawingOverride();
    static const WebViewDrawing drawing = machineDrawing();
    return drawing;
}

// A hidden child that draws through OpenGL, as a web view then does, makes Qt create the window
// with that surface.
void prepareWindowForWebViews(QWidget* window)
{
    if (webViewDrawing() != WebViewDrawing::OpenGL)
        return;
    auto* surface = new QOpenGLWidget(window);
    surface->setObjectName(QStringLiteral("webViewSurface"));
    surface->hide();
}

void setWebViewDrawing(std::optional<WebViewDrawing> drawing)
{
    drawingOverride() = drawing;
}
