#include "utils/web_view/web_view_drawing.h"

#include "utils/web_view/embedded_web_view.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <array>

namespace {

std::optional<WebViewDrawing>& drawingOverride()
{
    static std::optional<WebViewDrawing> drawing;
    return drawing;
}

// The renderer of the context that the application shares with web views
// (Qt::AA_ShareOpenGLContexts), empty without one.
QByteArray sharedRenderer()
{
    QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(shared->format());
    surface.create();
    if (!surface.isValid() || !shared->makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    shared->doneCurrent();
    return renderer;
}

WebViewDrawing machineDrawing()
{
    if (!webEngineCanStartHere())
        return WebViewDrawing::Software;
    const QByteArray renderer = sharedRenderer();
    return renderer.isEmpty() || isSoftwareRenderer(renderer) ? WebViewDrawing::Software : WebViewDrawing::OpenGL;
}

} // namespace

bool isSoftwareRenderer(QByteArrayView renderer)
{
    static constexpr std::array kSoftware{"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer",
        "GDI Generic", "Microsoft Basic Render Driver"};
    for (const char* name : kSoftware) {
        if (renderer.contains(QByteArrayView(name)))
            return true;
    }
    return false;
}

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
