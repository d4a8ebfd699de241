#include "components/date_dialog/date_dialog.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/router.h"

#include <QCalendarWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QVBoxLayout>

DateDialog::DateDialog(QDate initial, std::optional<QDate> minimum, QWidget* parent)
    : QWidget(parent)
    , m_calendar(new QCalendarWidget)
{
    setObjectName(QStringLiteral("datePicker"));
    setAutoFillBackground(true);
    keepReadableInTheDark();
    if (minimum) {
        m_calendar->setMinimumDate(*minimum);
        connect(m_calendar, &QCalendarWidget::currentPageChanged, this,
            [this, day = *minimum](int year, int month) { greyDaysBefore(day, year, month); });
    }
    m_calendar->setSelectedDate(minimum && initial < *minimum ? *minimum : initial);
    if (minimum)
        greyDaysBefore(*minimum, m_calendar->yearShown(), m_calendar->monthShown());
    auto* confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setObjectName(QStringLiteral("confirmDate"));
    connect(confirm, &QPushButton::clicked, this,
        [this] { emit confirmed(m_calendar->selectedDate().toString(date_dialog::kFormat)); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_calendar);
    column->addWidget(confirm);
}

// Qt's calendar draws the weekends red and the days of the months around in the disabled text
// colour, both faint on the dark theme's ground: there they take the theme's text and hint colours.
void DateDialog::keepReadableInTheDark()
{
    const ThemeData& theme = currentTheme();
    if (!theme.dark)
        return;
    QPalette palette = m_calendar->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, theme.hintColor);
    m_calendar->setPalette(palette);
    for (const Qt::DayOfWeek day : {Qt::Saturday, Qt::Sunday}) {
        QTextCharFormat weekend = m_calendar->weekdayTextFormat(day);
        weekend.setForeground(theme.colorScheme.onSurface);
        m_calendar->setWeekdayTextFormat(day, weekend);
    }
}

// The calendar refuses days before the minimum but draws them like the others: the shown page's
// ones (the grid reaches a week into the months around) get the disabled text colour.
void DateDialog::greyDaysBefore(QDate minimum, int year, int month)
{
    QTextCharFormat refused;
    refused.setForeground(m_calendar->palette().brush(QPalette::Disabled, QPalette::Text));
    const QDate first(year, month, 1);
    for (QDate day = first.addDays(-7); day < minimum && day < first.addDays(42); day = day.addDays(1))
        m_calendar->setDateTextFormat(day, refused);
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
