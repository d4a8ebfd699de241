// One tab of the main window (title, icon, body builder) and a quick-prompt entry of the AI
// assistant page. Plain values.
#pragma once

#include <QString>
#include <functional>

class QWidget;

struct TabBarModel {
    QString title;
    // Asset path of the tab's line icon.
    QString icon;
    // Builds the page shown while the tab is selected.
    std::function<QWidget*()> body;
};

struct BottomItem {
    QString icon;
    QString title;
    QString content;
};
