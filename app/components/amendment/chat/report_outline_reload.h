// What the amendment panel asks of the report page once an amendment has finished: drop the
// chapter selection and reload the outline. The report page registers an implementation in the
// Registry while it is shown; without one the panel only shows its toast.
#pragma once

#include <QCoroTask>
#include <QObject>

class ReportOutlineReload : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Selects nothing (an empty chapter): the editor empties.
    virtual void clearSelection() = 0;
    // Loads the report's outline again.
    virtual QCoro::Task<void> getReportTree() = 0;
};
