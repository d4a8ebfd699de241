// The frame of a page opened on top of the main window: the back-title bar over a frameless
// scrolling content widget. The page and the content get the object names their style sheets use.
#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

struct TitledScrollPage {
    QVBoxLayout* page; // the page's own column: the bar, the scrolling content, then what a page adds
    QVBoxLayout* content; // the content's column, for the page to fill
};

TitledScrollPage layOutTitledScrollPage(
    QWidget* page, const QString& pageName, const QString& title, const QString& contentName);
