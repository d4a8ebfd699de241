/* The web view library's one export. The view is a QWebEngineView on a white ground that opens
 * no pop-up windows; the caller drives it through its "url" property. */
#pragma once

#include <QtGlobal>

class QWidget;

extern "C" Q_DECL_EXPORT QWidget* tavrix_web_view_create(QWidget* parent);
