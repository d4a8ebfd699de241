#include "components/date_dialog/date_dialog.h"

#include "framework/router.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QVBoxLayout>

QCoro::Task<std::optional<QDate>> showDateDialog(DateDialogOptions options)
{
    const QVariant picked = co_await Router::instance().dialog(
        [options] {
            auto* panel = new QWidget;
            panel->setObjectName(QStringLiteral("datePicker"));
            auto* column = new QVBoxLayout(panel);
            auto* calendar = new QCalendarWidget;
            if (options.minimum.isValid())
                calendar->setMinimumDate(options.minimum);
            calendar->setSelectedDate(options.initial);
            column->addWidget(calendar);
            auto* confirm = new QPushButton(QStringLiteral("确定"));
            QObject::connect(confirm, &QPushButton::clicked, panel,
                [calendar] { Router::instance().back(calendar->selectedDate()); });
            column->addWidget(confirm);
            return panel;
        },
        {.name = QStringLiteral("date_picker")});
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toDate();
}
