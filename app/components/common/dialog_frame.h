// The frame of the small centred dialogs: a white card with 12 px rounded corners, and their
// bold centred title.
#pragma once

#include <QMargins>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// Styles `dialog` (whose object name must be set) and gives its column, `margins` inside the card.
QVBoxLayout* dialogFrame(QWidget* dialog, const QMargins& margins);
// The dialog's title: bold, centred, `px` high.
QLabel* dialogTitle(const QString& text, int px);
