// KgComState: start, loads, usage, live events, the bus and the automatic filter.
#include "components/file_write/chat/components/kg_com/kg_com_state.h"

#include "components/file_write/chat/components/kg_com/kg_com_busy.h"
#include "framework/overlay.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/json_fields.h"
#include "utils/json_qt.h"

#include <QPointer>
#include <algorithm>

namespace {

const QString kCapacityWarning = QStringLiteral("已超过知识库正常容量，请选择使用超长文本模型");

bool isKnowledgeEvent(const QString& event)
{
    return event == QLatin1String("thread_project_kg") || event == QLatin1String("thread_file_to_pkg");
}

} // namespace

KgComState::KgComState(KgComSettings settings_, QString ownerId_, QObject* parent)
    : QObject(parent)
    , settings(settings_)
    , ownerId(std::move(ownerId_))
{
}

KgComState::~KgComState()
{
    // The bus handler captures `this`, so the subscription has to end before the members it uses
    // are destroyed.
    m_eventBusExample.cancel();
}

void KgComState::initState()
{
    // None of these tasks is awaited, so their answers can arrive in any order and each one
    // announces its own change.
    if (settings.loadsThread)
        getThread();
    getProjectMaterialMutilList();
    if (settings.loadsUsageAtStart)
        getProjectMaterialUsed();
    if (settings.loadsProjectInfo)
        getProjectInfo();
    // A message without a name or data reaches onBus() as empty strings, which match none of its
    // branches or fail to parse there.
    m_eventBusExample = eventBus().on(this,
        [this](const BusModel& message) { onBus(message.name.value_or(QString()), message.data.value_or(QString())); });
}

QCoro::Task<void> KgComState::getThread()
{
    // The panel may be destroyed while the request is under way. The pointer is then null, and no
    // member may be touched after the await until it has been checked.
    QPointer<KgComState> self(this);
    // A failed request leaves this empty object in place, so the loop below adds nothing and the
    // function still ends normally.
    Json answer = Json::object();
    try {
        Json query{{settings.ownerKey(), ownerId}};
        answer = co_await ProjectMaterialAPI::getThread(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self || !answer.is_object())
        co_return;
    for (const Json& entry : answer) {
        Json record = kg_file::recordOfEntry(entry);
        // Records of type 2 stay out of the layers, as they do in onAnyKgCom() and addByContent().
        // A record without a type is kept.
        if (record.is_object() && record.value("type", Json()) != 2)
            appendByLevel(std::move(record));
    }
    emit changed();
}

QCoro::Task<void> KgComState::getProjectMaterialMutilList()
{
    QPointer<KgComState> self(this);
    Json answer = Json::object();
    try {
        const bool project = settings.owner == KgComSettings::Owner::Project;
        // The list requests name both kinds of expert "expert_id" and differ by the call chosen
        // below, so ownerKey(), which gives "outline_expert_id" for an outline expert, is not used
        // here.
        Json query{{project ? "project_id" : "expert_id", ownerId}};
        switch (settings.owner) {
        case KgComSettings::Owner::Project:
            answer = co_await ProjectMaterialAPI::getProjectMaterialMutilList(std::move(query));
            break;
        case KgComSettings::Owner::Expert:
            answer = co_await ProjectMaterialAPI::getExpertMaterialMutilList(std::move(query));
            break;
        case KgComSettings::Owner::OutlineExpert:
            answer = co_await ProjectMaterialAPI::getOutlineExpertMaterialMutilList(std::move(query));
            break;
        }
    } catch (const std::exception&) {
    }
    if (!self || !answer.is_object())
        co_return;
    kg_file::mergeLists(kgData, std::move(answer));
    // Has to follow the merge, so that the preset ids are applied to the records that have just
    // arrived. onSelectChange is not called for these ticks.
    if (settings.localTicks)
        kg_file::activateOnly(kgData, knowledgeIds);
    // Comes after the ticks are final, because the select-all flags are derived from them.
    recomputeSelectAll();
    emit changed();
}

QCoro::Task<void> KgComState::getProjectInfo()
{
    if (ownerId.isEmpty())
        co_return;
    QPointer<KgComState> self(this);
    ProjectInfoModal info;
    try {
        Json query{{"id", ownerId}};
        info = co_await ProjectAPI::info(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return;
    projectInfo = info;
    emit headerChanged();
}

QCoro::Task<bool> KgComState::getProjectMaterialUsed()
{
    QPointer<KgComState> self(this);
    // Runs before the request, so the callback is told even when the usage figures then fail to
    // load.
    if (onChange)
        onChange();
    PMaterialModal used;
    try {
        Json body{{"project_id", ownerId}};
        used = co_await ProjectMaterialAPI::getProjectMaterialUsed(std::move(body));
    } catch (const std::exception&) {
    }
    if (!self)
        co_return true;
    materialUsed = used;
    emit headerChanged();
    // With a chat_total of 10, an active_num of 12 raises the warning and one of 10 does not. An
    // active_num of 0 never does, whatever the total is.
    if (used.active_num > used.chat_total && used.active_num != 0)
        Overlay::instance().showToast(kCapacityWarning, std::chrono::milliseconds(kCapacityToastMs));
    co_return true;
}

void KgComState::refreshUsage()
{
    // The redraw is included here, so a caller such as addByContent() does not emit changed()
    // itself.
    emit changed();
    if (settings.tracksUsage)
        getProjectMaterialUsed();
}

bool KgComState::ownsRecord(const Json& record) const
{
    // The owner id is read under the key of this face, which lets a panel ignore bus records that
    // belong to another owner.
    return kg_file::text(record, settings.ownerKey()) == ownerId;
}

int KgComState::appendByLevel(Json record)
{
    const int layer = kg_file::layerOfLevel(record.value("level", Json()));
    // A level that has no layer gives a negative index. The check keeps it from indexing kgData,
    // and the returned value tells the caller that the record was dropped.
    if (layer >= 0)
        kgData[size_t(layer)].push_back(std::move(record));
    return layer;
}

void KgComState::recomputeSelectAll()
{
    // A layer counts as fully selected when no record has an `active` of 0: ticks of 1, 1, 0 give
    // false and 1, 1 give true. An empty layer gives true, and a record without the field does not
    // prevent it.
    for (size_t layer = 0; layer < kgData.size(); ++layer)
        kgDataSelectAll[layer] = std::none_of(kgData[layer].begin(), kgData[layer].end(),
            [](const Json& record) { return record.value("active", Json()) == 0; });
}

void KgComState::onAnyKgCom(const QString& event, const Json& data)
{
    if (!isKnowledgeEvent(event))
        return;
    const Json record = kg_file::recordOfEntry(data);
    if (!record.is_object() || !ownsRecord(record) || record.value("type", Json()) == 2)
        return;
    // An event can only update a file that is already listed; an unknown thread is ignored and
    // adds no row.
    const auto found = kg_file::findThread(kgData, record.value("thread_id", Json()));
    if (!found)
        return;
    const auto [foundLayer, foundIndex] = *found;
    // The record keeps its layer and position even if its level differs, so the indexes found
    // above stay valid for recordChanged().
    kgData[size_t(foundLayer)][foundIndex] = record;
    // If a select-all flag flips, as when the last unticked file of a layer comes back ticked, the
    // sections must be redrawn. Otherwise one row is enough. Without check boxes the flags are not
    // recomputed, so it is the single row that is refreshed.
    const auto before = kgDataSelectAll;
    if (settings.checkBoxes)
        recomputeSelectAll();
    if (before != kgDataSelectAll)
        emit changed();
    else
        emit recordChanged(foundLayer, int(foundIndex));
    ticksChanged();
    if (settings.tracksUsage)
        getProjectMaterialUsed();
}

QCoro::Task<void> KgComState::cancelAllKgSelect()
{
    QPointer<KgComState> self(this);
    bool cleared = false;
    try {
        Json body{{settings.forExpert() ? "expert_id" : "project_id", ownerId}};
        cleared = co_await ProjectAPI::cancelAllKgSelect(std::move(body));
    } catch (const std::exception&) {
    }
    // The local ticks are cleared after the server has confirmed; a refusal or an exception leaves
    // them as they were.
    if (!self || !cleared)
        co_return;
    if (settings.cancelToast)
        Overlay::instance().showToast(QStringLiteral("操作成功"));
    for (Records& records : kgData)
        for (Json& record : records)
            if (kg_file::isActive(record))
                record["active"] = 0;
    recomputeSelectAll();
    emit changed();
    ticksChanged();
    if (settings.tracksUsage)
        getProjectMaterialUsed();
}

void KgComState::cancelAllKgSelectEventBus()
{
    // Nothing is cleared here. Each listening KgComState answers the message in onBus() by calling
    // cancelAllKgSelect() for its own owner, and that branch does not read the "0".
    eventBus().fire(BusModel{QStringLiteral("cancelAllKgSelect"), QStringLiteral("0")});
}

QCoro::Task<bool> KgComState::autoFilterChange(qint64 current)
{
    QPointer<KgComState> self(this);
    // Every value but 1 counts as off: 1 gives 0, while 0 gives 1.
    const int next = current == 1 ? 0 : 1;
    Overlay::instance().showLoading(QStringLiteral("修改中..."), Overlay::Mask::Dark);
    bool changedOnServer = false;
    try {
        Json body{{settings.forExpert() ? "expert_id" : "project_id", ownerId}, {"auto_filter", next}};
        changedOnServer = co_await ProjectAPI::updatePrompt(std::move(body));
    } catch (const std::exception&) {
    }
    // The loading overlay does not belong to the panel, so it is removed before any early return
    // and even when the panel is gone.
    kg_busy::dismissLoading();
    if (!changedOnServer)
        co_return false;
    Overlay::instance().showToast(QStringLiteral("修改成功"));
    // Only the member needs a living panel. The toast and the bus messages go out without one, so
    // other panels still learn of the change.
    if (self) {
        projectInfo.auto_filter = next;
        emit headerChanged();
    }
    // Switching the filter on drops the ticks in the listening panels before the new value is
    // announced; switching it off leaves them alone.
    if (next == 1)
        eventBus().fire(BusModel{QStringLiteral("cancelAllKgSelect"), QStringLiteral("0")});
    eventBus().fire(BusModel{QStringLiteral("autoFilterChange"), QString::number(next)});
    co_return true;
}

void KgComState::changeKgDataOpenStatus(int layer)
{
    if (layer < 0 || layer >= kg_file::kLayerCount)
        return;
    kgDataOpenStatus[size_t(layer)] = !kgDataOpenStatus[size_t(layer)];
    emit changed();
}

void KgComState::onBus(const QString& name, const QString& data)
{
    if (name == QLatin1String("delKgItem")) {
        removeDeleted(data);
    } else if (name == QLatin1String("addKgByContent")) {
        addByContent(data);
    } else if (name == QLatin1String("onAnyKgCom")) {
        // Text that is not valid JSON gives an empty result, and the event is then ignored.
        const auto event = tryParseOutsideJson(data.toStdString());
        if (event && event->is_object())
            onAnyKgCom(kg_file::text(*event, "event"), event->value("data", Json()));
    } else if (name == QLatin1String("startAutoFilter")) {
        isAutoFiltering = true;
        emit changed();
        Overlay::instance().showToast(QStringLiteral("知识库开始自动筛选..."));
    } else if (name == QLatin1String("endAutoFilter")) {
        applyEndAutoFilter(data);
    } else if (name == QLatin1String("cancelAllKgSelect")) {
        cancelAllKgSelect();
    } else if (name == QLatin1String("autoFilterChange") && settings.followsFilterSwitch) {
        bool ok = false;
        const int value = data.toInt(&ok);
        // Data that is not a whole number leaves the switch as it was.
        if (ok) {
            projectInfo.auto_filter = value;
            emit headerChanged();
        }
    }
}

void KgComState::applyEndAutoFilter(const QString& data)
{
    // Passing 1 makes the next value 0, so the filter is switched off after its run. That
    // direction sends no cancelAllKgSelect message, which would wipe the ticks set below.
    autoFilterChange(1);
    isAutoFiltering = false;
    emit changed();
    if (settings.tracksUsage)
        getProjectMaterialUsed();
    const auto ids = tryParseOutsideJson(data.toStdString());
    // An empty or unreadable id list leaves the present ticks untouched; it does not clear them.
    if (ids && ids->is_array() && !ids->empty()) {
        kg_file::activateOnly(kgData, *ids);
        emit changed();
        ticksChanged();
    }
    Overlay::instance().showToast(QStringLiteral("自动筛选结束..."));
}

void KgComState::removeDeleted(const QString& data)
{
    const auto event = tryParseOutsideJson(data.toStdString());
    if (!event || !event->is_object())
        return;
    const int layer = kg_file::layerOfKey(kg_file::text(*event, "key"));
    const Json item = event->value("item", Json());
    if (layer < 0 || !item.is_object())
        return;
    Records& records = kgData[size_t(layer)];
    const Json id = item.value("id", Json());
    const auto it = std::find_if(
        records.begin(), records.end(), [&](const Json& record) { return record.value("id", Json()) == id; });
    if (it == records.end())
        return;
    // Read before the erase, which invalidates the iterator. Removing an unticked file does not
    // change the picker's selection, so nothing is reported for it.
    const bool wasTicked = kg_file::isActive(*it);
    records.erase(it);
    emit changed();
    if (wasTicked)
        ticksChanged();
}

void KgComState::addByContent(const QString& data)
{
    const auto entry = tryParseOutsideJson(data.toStdString());
    if (!entry)
        return;
    Json record = kg_file::recordOfEntry(*entry);
    if (!record.is_object() || !ownsRecord(record) || record.value("type", Json()) == 2)
        return;
    // Read before the record is moved into its layer, since the moved-from value can no longer be
    // asked.
    const bool ticked = kg_file::isActive(record);
    // A record dropped for its level changes nothing on screen, so the usage refresh and the tick
    // report are skipped too.
    if (appendByLevel(std::move(record)) < 0)
        return;
    refreshUsage();
    if (ticked)
        ticksChanged();
}

Json KgComState::selectedIds() const
{
    // With nothing ticked the result is an empty array, not null.
    Json ids = Json::array();
    for (const Records& records : kgData)
        for (const Json& record : records)
            if (kg_file::isActive(record))
                ids.push_back(record.value("id", Json()));
    return ids;
}

void KgComState::selectChange()
{
    if (onSelectChange)
        onSelectChange(selectedIds());
}

void KgComState::ticksChanged()
{
    // Callers report every change of ticks without asking which face they serve; outside the
    // picker the call does nothing.
    if (settings.localTicks)
        selectChange();
}
