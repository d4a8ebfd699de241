/*
 * Loads a project's follow-up records and holds the form's state around them. init takes progress
 * and floor from the first record, moveProgress accepts values from that floor upwards, and
 * addFollow sends the chosen progress with the description, then runs init again so that the floor
 * follows the reloaded list. The controller may be gone after a wait, so members are touched again
 * only once the QPointer shows it still exists.
 */
#include "pages/project_follow/project_follow_controller.h"

#include "framework/router.h"
#include "model/record_fields.h"
#include "services/follow_api.h"
#include "utils/http/error_entity.h"

#include <QLocale>
#include <QPointer>
#include <cmath>

namespace {

// A record's progress as a number; nothing when it is not one.
std::optional<double> followRecordProgress(const Json& record)
{
    return record_fields::decimalOf(record.is_object() ? record.value("progress", Json()) : Json());
}

} // namespace

QString followProgressLabel(double progress)
{
    // Cut, not rounded: 37.9 reads "37%".
    return QString::number(qint64(std::trunc(progress))) + QLatin1Char('%');
}

QString followProgressText(double progress)
{
    // The shortest form that reads back as the same number: 37.5 stays "37.5", while 35 gives "35"
    // and becomes "35.0" below.
    QString text = QString::number(progress, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

ProjectFollowController::ProjectFollowController(QObject* parent)
    : Controller(parent)
{
}

void ProjectFollowController::onInit()
{
    const RouteArguments arguments = Router::instance().arguments();
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    showEdit = arguments.value(QStringLiteral("showEdit"), false).toBool();
    init();
}

QCoro::Task<void> ProjectFollowController::init()
{
    QPointer self(this);
    Json list = Json::array();
    Json query{{"project_id", projectId.toStdString()}};
    try {
        list = co_await ProjectFollowAPI::list(std::move(query));
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client: no records.
    }
    if (!self)
        co_return;
    // A failed load or a reply that is no array empties the records; progress and floor then keep
    // their values.
    records = list.is_array() ? list : Json::array();
    if (!records.empty()) {
        // A latest record whose progress is no number leaves the slider where it is.
        if (const auto latest = followRecordProgress(records.front())) {
            progress = *latest;
            floor = *latest;
        }
    }
    update();
}

bool ProjectFollowController::moveProgress(double value)
{
    if (value < floor)
        return false;
    // 37.456 becomes 37.46; a value equal to the floor has passed the check above.
    progress = std::round(value * 100) / 100;
    update({kProgressId});
    return true;
}

QCoro::Task<bool> ProjectFollowController::addFollow()
{
    if (desc.isEmpty())
        co_return false;
    QPointer self(this);
    Json body{{"project_id", projectId.toStdString()}, {"desc", desc.toStdString()},
        {"progress", followProgressText(progress).toStdString()}};
    bool added = false;
    try {
        added = co_await ProjectFollowAPI::add(std::move(body));
    } catch (const ErrorEntity&) {
    }
    if (!self || !added)
        co_return false;
    // Cleared before the reload, so the box empties without waiting for the list. A failed send
    // has returned above and keeps the text.
    desc.clear();
    update();
    co_await init();
    co_return true;
}
