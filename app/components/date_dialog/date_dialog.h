// The year-month-day picker of the forms: a calendar in a dialog whose "确定" hands back the day
// as "yyyy-MM-dd", optionally with no day before a minimum date. Shared by the project, member
// and task forms.
#pragma once

#include <QCoroTask>
#include <QDate>
#include <QWidget>
#include <optional>

class QCalendarWidget;

// The dialog's content (shown by date_dialog::pickDate; tests drive it directly).
class DateDialog : public QWidget {
    Q_OBJECT
public:
    explicit DateDialog(QDate initial, std::optional<QDate> minimum = {}, QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return m_calendar; }

signals:
    void confirmed(const QString& day);

private:
    void keepReadableInTheDark();
    void greyDaysBefore(QDate minimum, int year, int month);

    QCalendarWidget* m_calendar;
};

namespace date_dialog {

inline const QString kFormat = QStringLiteral("yyyy-MM-dd");

// The chosen day as "yyyy-MM-dd"; nothing when the dialog was closed without "确定".
QCoro::Task<std::optional<QString>> pickDate(QDate initial = QDate::currentDate(), std::optional<QDate> minimum = {});

} // namespace date_dialog
