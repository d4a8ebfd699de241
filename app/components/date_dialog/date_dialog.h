// The date dialog: a calendar over the window with "确定", today preselected, optionally no date
// before a minimum. Yields the chosen date, or nothing when dismissed.
#pragma once

#include <QCoroTask>
#include <QDate>
#include <optional>

struct DateDialogOptions {
    QDate initial = QDate::currentDate();
    // Days before it cannot be chosen; none when invalid.
    QDate minimum;
};

QCoro::Task<std::optional<QDate>> showDateDialog(DateDialogOptions options = {});
