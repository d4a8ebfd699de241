/*
 * Holds the atlas's state and loads it from the statistics service. onInit() starts the first load
 * and onSelectedPeriod() a new one with another "day"; init() writes the answer into the four
 * categories and calls update() to tell the watchers. chartData() derives the chart's points from
 * the same categories.
 */
#include "pages/project_atlas/project_atlas_controller.h"

#include "services/follow_api.h"
#include "utils/http/error_entity.h"

#include <QPointer>

namespace {

QString atlasValueText(const Json& value)
{
    // A string is taken as it is, since dump() would put quotes round it; the number 12 becomes
    // "12".
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

ProjectAtlasController::ProjectAtlasController(QObject* parent)
    : Controller(parent)
    , categories{
          {QStringLiteral("afoot"), QStringLiteral("进行中"), QStringLiteral("assets/images/icon/atlas-icon1.png"),
              QColor::fromRgba(0x192563EB)},
          {QStringLiteral("week"), QStringLiteral("本周进展"), QStringLiteral("assets/images/icon/atlas-icon2.png"),
              QColor::fromRgba(0x1916A34A)},
          {QStringLiteral("delay"), QStringLiteral("推迟项目"), QStringLiteral("assets/images/icon/atlas-icon3.png"),
              QColor::fromRgba(0x19A16207)},
          {QStringLiteral("error"), QStringLiteral("异常项目"), QStringLiteral("assets/images/icon/atlas-icon4.png"),
              QColor::fromRgba(0x19DC2626)},
      }
{
}

void ProjectAtlasController::onInit()
{
    init();
}

QCoro::Task<void> ProjectAtlasController::init()
{
    // The controller can be destroyed while the request is out, so nothing of it is touched after
    // the await until this pointer has been checked.
    QPointer self(this);
    // Taken before the await, so the name set below belongs to the period this request was made
    // for.
    const QString label = selectedLabel;
    Json answer = Json::object();
    try {
        answer = co_await StatisticsAPI::projectGraph(query);
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client: an empty answer.
    }
    if (!self)
        co_return;
    for (AtlasCategory& category : categories) {
        const std::string key = category.key.toStdString();
        category.num = atlasValueText(answer.value("project_" + key, Json()));
        const auto share = answer.find("percentage_" + key);
        // An answer without a category's share keeps the numbers in view from there on.
        if (share == answer.end())
            co_return;
        // A share that is not a number, or not above zero, counts as 0, which leaves the category
        // without a segment.
        category.percentage = share->is_number() && share->get<double>() > 0 ? share->get<double>() : 0.0;
        const Json list = answer.value("list_" + key, Json::array());
        // value() falls back only when the key is absent; a null or other non-array is replaced
        // here.
        category.list = list.is_array() ? list : Json::array();
        if (category.key == QLatin1String("week"))
            category.name = label + QStringLiteral("进展");
    }
    update();
}

void ProjectAtlasController::onSelectedPeriod(const QString& valueText)
{
    bool ok = false;
    const int value = valueText.toInt(&ok);
    for (const AtlasPeriod& period : periods) {
        // Only an exact match does anything: "30" picks the month, while "31" or "abc" changes
        // nothing.
        if (ok && period.value == value) {
            selectedLabel = period.label;
            // The query must be set before init(), which reads it at once; the update() in between
            // shows the new label without waiting for the answer.
            query["day"] = period.value;
            update();
            init();
            return;
        }
    }
}

void ProjectAtlasController::recordTap(double x, double windowWidth)
{
    tappedLeft = x < windowWidth / 2;
}

QList<ChartData> ProjectAtlasController::chartData() const
{
    // The points keep the order of the categories, so a slice index is also a category index.
    QList<ChartData> points;
    for (const AtlasCategory& category : categories)
        points.append({category.name, category.percentage, category.color});
    return points;
}
