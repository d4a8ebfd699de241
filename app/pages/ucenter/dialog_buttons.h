// The button row at the foot of the user centre's dialogs: a grey "取消" and the action in the
// accent colour, both at the right.
#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;

struct DialogButtons {
    QHBoxLayout* row;
    QPushButton* cancel;
    QPushButton* confirm;
};

// The row with the action named `confirmText`, `spacing` apart; the caller adds it to its column.
DialogButtons dialogButtonRow(const QString& confirmText, int spacing);
