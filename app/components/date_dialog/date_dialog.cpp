#include "components/date_dialog/date_dialog.h"

#include "framework/router.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QVBoxLayout>

DateDialog::DateDialog(QDate initial, std::optional<QDate> minimum, QWidget* parent)
    : QWidget(parent)
    , m_calendar(new QCalendarWidget)
{
    setObjectName(QStringLiteral("datePicker"));
    setAutoFillBackground(true);
    if (minimum)
        m_calendar->setMinimumDate(*minimum);
    m_calendar->setSelectedDate(minimum && initial < *minimum ? *minimum : initial);
    auto* confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setObjectName(QStringLiteral("confirmDate"));
    connect(confirm, &QPushButton::clicked, this,
        [this] { emit confirmed(m_calendar->selectedDate().toString(date_dialog::kFormat)); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_calendar);
    column->addWidget(confirm);
}

namespace date_dialog {

QCoro::Task<std::optional<QString>> pickDate(QDate initial, std::optional<QDate> minimum)
{
    const QVariant picked = co_await Router::instance().dialog(
        [initial, minimum] {
            auto* dialog = new DateDialog(initial, minimum);
            QObject::connect(
                dialog, &DateDialog::confirmed, dialog, [](const QString& day) { Router::instance().back(day); });
            return dialog;
        },
        {.name = QStringLiteral("date_picker")});
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toString();
}

} // namespace date_dialog
