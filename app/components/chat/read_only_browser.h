// The frame every answer text sits in: a read-only, frameless, transparent text browser that sizes
// to its content (no scroll bars, no context menu) and leaves links to its owner.
#pragma once

#include <QTextBrowser>

inline void setUpReadOnlyBrowser(QTextBrowser& browser)
{
    browser.setOpenLinks(false);
    browser.setOpenExternalLinks(false);
    browser.setReadOnly(true);
    browser.setFrameShape(QFrame::NoFrame);
    browser.setContextMenuPolicy(Qt::NoContextMenu);
    browser.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser.viewport()->setAutoFillBackground(false);
}
