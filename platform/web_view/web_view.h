/* The web view library's exports. The view is a QWebEngineView on a white ground that opens
 * no pop-up windows and stays on the origin of the http(s) address the caller gives it through
 * its "url" property (a link elsewhere opens in the system browser when the user clicks it; a
 * script's move elsewhere is refused). */
#pragma once

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT QWidget* tavrix_web_view_create(QWidget* parent);

/* Has every web view draw in software, into its window's own raster flush, instead of through
 * OpenGL. Called before the first view; later calls change nothing. */
extern "C" Q_DECL_EXPORT void tavrix_web_view_draw_in_software();
