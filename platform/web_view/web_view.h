/* The web view library's one export. The view is a QWebEngineView on a white ground that opens
 * no pop-up windows and stays on the origin of the http(s) address the caller gives it through
 * its "url" property (a link elsewhere opens in the system browser when the user clicks it; a
 * script's move elsewhere is refused). */
#pragma once

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT QWidget* tavrix_web_view_create(QWidget* parent);
