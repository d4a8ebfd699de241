// Which OpenGL renderer web views would draw with here: a software one (Mesa's llvmpipe, as under
// Xvfb) flushes every frame on the CPU and keeps an idle window busy, so views then draw in
// software instead. Shared by the web view program and the client's in-process views.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <array>

namespace web_view_renderer {

// Whether an OpenGL renderer's name (GL_RENDERER) is one that draws on the CPU.
inline bool isSoftware(QByteArrayView renderer)
{
    static constexpr std::array kSoftware{"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software Rasterizer",
        "GDI Generic", "Microsoft Basic Render Driver"};
    for (const char* name : kSoftware) {
        if (renderer.contains(QByteArrayView(name)))
            return true;
    }
    return false;
}

// The renderer of the context the application shares with web views (Qt::AA_ShareOpenGLContexts),
// empty without one.
inline QByteArray shared()
{
    QOpenGLContext* context = QOpenGLContext::globalShareContext();
    if (!context || !context->isValid())
        return {};
    QOffscreenSurface surface;
    surface.setFormat(context->format());
    surface.create();
    if (!surface.isValid() || !context->makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
    QByteArray renderer(name ? name : "");
    context->doneCurrent();
    return renderer;
}

// Whether views should draw through OpenGL: only on a graphics card.
inline bool drawsOnGraphicsCard()
{
    const QByteArray renderer = shared();
    return !renderer.isEmpty() && !isSoftware(renderer);
}

} // namespace web_view_renderer
