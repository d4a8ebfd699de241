// The project atlas: the four categories of the user's projects (in progress, progress in the
// chosen period, postponed, abnormal) with their counters, shares and projects, for the chosen
// period. Lives while "/project_atlas" is on the stack (ProjectAtlasBinding).
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QColor>
#include <QCoroTask>
#include <QList>

struct AtlasCategory {
    QString key; // "afoot", "week", "delay", "error"
    QString name;
    QString icon;
    QColor color; // the stored colour, about 10 % opaque
    QString num = QStringLiteral("0");
    double percentage = 0.0;
    Json list = Json::array(); // {"name", "progress"} rows
};

struct AtlasPeriod {
    QString label;
    int value; // days sent as "day"
};

// One point of the doughnut.
struct ChartData {
    QString name;
    double value;
    QColor color;
};

class ProjectAtlasController : public Controller {
    Q_OBJECT
public:
    explicit ProjectAtlasController(QObject* parent = nullptr);

    QList<AtlasCategory> categories;
    const QList<AtlasPeriod> periods{{QStringLiteral("今日"), 1}, {QStringLiteral("本周"), 7},
        {QStringLiteral("本月"), 30}, {QStringLiteral("本年度"), 365}};
    QString selectedLabel = QStringLiteral("本周");
    Json query{{"day", 7}};
    bool tappedLeft = false; // the last tap on the chart lay in the left half of the window

    QCoro::Task<void> init();
    // Chooses the period whose value is the whole number in `valueText` and reloads.
    void onSelectedPeriod(const QString& valueText);
    // Records whether a pointer-down at window x `x` lay in the left half of `windowWidth`.
    void recordTap(double x, double windowWidth);

    QList<ChartData> chartData() const;

protected:
    void onInit() override;
};
