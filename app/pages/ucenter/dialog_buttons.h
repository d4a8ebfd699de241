// The button row at the foot of the user centre's dialogs: a grey "取消" and the action in the
// accent colour, both at the right. The row stays below the dialog's scrolling body
// (ConfirmOptions::footerWidget).
#pragma once

#include <QString>

class QPushButton;
class QWidget;

struct DialogButtons {
    QWidget* row;
    QPushButton* cancel;
    QPushButton* confirm;
};

// The row with the action named `confirmText`, `spacing` apart; the caller's dialog takes it over.
DialogButtons dialogButtonRow(const QString& confirmText, int spacing);
