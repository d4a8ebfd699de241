/*
 * Keeps the list of background items as JSON and runs the uploads that add files to them. An
 * upload goes through changeFiles(), which then has the stored file read as text or transcribed as
 * audio; each path ends by adding an entry and clearing the item's loading flag. Since items can
 * be moved or removed during a wait, m_ids runs parallel to m_bg and gives each item a lasting id,
 * from which the index is looked up again afterwards. Completions of text extraction arrive
 * separately over the event bus and are matched to entries by thread id.
 */
#include "pages/project_info/session_list/commpoents/project_start_point/bg_items.h"

#include "framework/overlay.h"
#include "services/project_api.h"
#include "services/upload_api.h"
#include "utils/event_bus.h"
#include "utils/json_fields.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QCoroTimer>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {

// find() on a JSON value that is not an object gives end(), so null input ends in an empty text
// too.
QString textAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Null for a missing key or a non-object lets lookups be nested without checks in between.
Json valueAt(const Json& object, const char* key)
{
    return object.is_object() ? object.value(key, Json()) : Json();
}

// The thread id as text (the server may send a number).
QString threadIdOf(const Json& data)
{
    const Json id = valueAt(data, "thread_id");
    if (id.is_string())
        return QString::fromStdString(id.get<std::string>());
    // The number 42 and the text "42" give the same key, so an entry and a message match whichever
    // form each of them uses.
    if (id.is_number_integer())
        return QString::number(id.get<qint64>());
    return {};
}

} // namespace

// Only the path counts, without the query, and only its last segment: "a.b/talk.MP3?x=1" gives
// ".mp3" and is audio, while "a.mp3/talk" has no extension and is not.
bool BgItems::isAudioUrl(const QString& url)
{
    const QString name = QUrl(url).path().section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    static const QStringList audio{
        QStringLiteral(".mp3"), QStringLiteral(".wav"), QStringLiteral(".wma"), QStringLiteral(".m4a")};
    return audio.contains(name.mid(dot).toLower());
}

BgItems::BgItems(Settings settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    // The payload arrives as text; what does not parse to a JSON object is ignored.
    eventBus().on(this, [this](const BusModel& message) {
        if (message.name != QLatin1String("thread_file_content") || !message.data)
            return;
        const auto decoded = tryParseOutsideJson(message.data->toStdString());
        if (decoded && decoded->is_object())
            threadFileContent(textAt(*decoded, "event"), valueAt(*decoded, "data"));
    });
}

// The items get new ids even if their content is the same. An upload still running for an old item
// then finds no index and its result is dropped instead of landing in the new list.
void BgItems::replace(const Json& bg)
{
    m_bg = bg.is_array() ? bg : Json::array();
    m_ids.clear();
    for (Json& item : m_bg) {
        // A loading flag that came with the data belongs to no upload running here and would leave
        // the spinner on for good.
        if (item.is_object() && item.contains("loading"))
            item["loading"] = false;
        m_ids.append(++m_nextId);
    }
    emit changed();
}

void BgItems::addBgItem()
{
    m_bg.push_back(
        Json{{"title", "新背景信息"}, {"files", Json::array()}, {"content", ""}, {"remark", ""}, {"loading", false}});
    m_ids.append(++m_nextId);
    emit changed();
}

void BgItems::removeBgItem(int index)
{
    if (index < 0 || index >= size())
        return;
    // Both lists must lose the same position, or later ids would point at the wrong items.
    m_bg.erase(m_bg.begin() + index);
    m_ids.removeAt(index);
    emit changed();
}

void BgItems::removeFile(const Json& entry, int index)
{
    if (index < 0 || index >= size() || !m_bg[size_t(index)].is_object())
        return;
    Json& files = m_bg[size_t(index)]["files"];
    if (!files.is_array())
        return;
    // The whole entry is compared, and only the first equal one goes, so of two identical entries
    // one remains.
    for (auto it = files.begin(); it != files.end(); ++it)
        if (*it == entry) {
            files.erase(it);
            break;
        }
    emit changed();
}

// No changed is emitted, since that would rebuild the cards and replace the field being typed in.
void BgItems::remarkChange(const QString& text, int index)
{
    if (index >= 0 && index < size() && m_bg[size_t(index)].is_object())
        m_bg[size_t(index)]["remark"] = text.toStdString();
}

void BgItems::addFile(Json entry, int index)
{
    if (index < 0 || index >= size() || !m_bg[size_t(index)].is_object())
        return;
    Json& files = m_bg[size_t(index)]["files"];
    // A missing or malformed file list is replaced by an empty one, so that the entry can be
    // added.
    if (!files.is_array())
        files = Json::array();
    files.push_back(std::move(entry));
    emit changed();
}

// Gives -1 once the item is gone. With ids 5, 6 and 7, removing the first item moves 7 from index
// 2 to 1, so an index taken before a wait must not be used after it.
int BgItems::indexOf(quint64 item) const
{
    return int(m_ids.indexOf(item));
}

void BgItems::setLoading(quint64 item, bool loading)
{
    const int index = indexOf(item);
    if (index < 0 || !m_bg[size_t(index)].is_object())
        return;
    m_bg[size_t(index)]["loading"] = loading;
    emit changed();
}

// The index is exchanged for the id before the first wait. The path is taken by value because the
// coroutine outlives the caller's string.
QCoro::Task<void> BgItems::changeFiles(int index, QString path)
{
    if (index < 0 || index >= size())
        co_return;
    const quint64 item = m_ids.at(index);
    setLoading(item, true);
    QPointer<BgItems> self(this);
    const UploadResult uploaded = co_await UploadAPI::uploadWithMinIO(path);
    if (!self)
        co_return;
    if (!uploaded.success || !uploaded.url) {
        if (UploadAPI::fileSuffix(path).isEmpty())
            Overlay::instance().showToast(QStringLiteral("文件扩展名无效，无法上传"));
        setLoading(item, false);
        co_return;
    }
    const QString name = QFileInfo(path).fileName();
    // The follow-up task is not awaited: it runs on by itself and clears the loading flag when it
    // ends, so the flag stays set here.
    if (isAudioUrl(*uploaded.url))
        fileToAudioCreate(*uploaded.url, item, name);
    else
        fileToText(*uploaded.url, item, name);
}

QCoro::Task<void> BgItems::fileToText(QString url, quint64 item, QString name)
{
    QPointer<BgItems> self(this);
    Json answer;
    try {
        Json requestBody{{"file", url}};
        answer = co_await ProjectAPI::fileToText(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    const int index = indexOf(item);
    const Json data = valueAt(answer, "data");
    // A failed request leaves the answer null, so no entry is added and only the loading flag is
    // cleared.
    if (index >= 0 && data.is_object()) {
        const Json inner = valueAt(data, "data");
        addFile(Json{{"file", url.toStdString()}, {"name", name.toStdString()}, {"content", valueAt(inner, "content")},
                    {"size", valueAt(inner, "size")}, {"status", valueAt(data, "status")},
                    {"thread_id", valueAt(inner, "thread_id")}},
            index);
        const QString thread = threadIdOf(inner);
        // The completion can arrive before this answer and is then waiting in m_early. It can be
        // applied only now, because applyCompletion() needs the entry added above.
        if (m_early.contains(thread))
            applyCompletion(m_early.take(thread).payload);
    }
    setLoading(item, false);
}

QCoro::Task<void> BgItems::fileToAudioCreate(QString url, quint64 item, QString name)
{
    QPointer<BgItems> self(this);
    Json answer;
    try {
        Json requestBody{{"file", url}};
        answer = co_await ProjectAPI::fileToAudioCreate(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    const QString task = textAt(valueAt(answer, "data"), "task_id");
    if (task.isEmpty()) {
        setLoading(item, false);
        co_return;
    }
    Overlay::instance().showLoading(QStringLiteral("上传解析中..."));
    const bool done = co_await fileToAudioQuery(task, url, item, name);
    if (!self)
        co_return;
    // False means that the allowed queries were used up; a refusal or a removed item comes back as
    // true and brings no timeout message.
    if (!done) {
        Overlay::instance().showError(QStringLiteral("音频转写超时，请稍后重试"));
    }
    setLoading(item, false);
}

QCoro::Task<bool> BgItems::fileToAudioQuery(QString taskId, QString url, quint64 item, QString name)
{
    QPointer<BgItems> self(this);
    // The first query goes out at once and the pause comes only between queries: with maxPolls at
    // 3 there are three queries and two pauses.
    for (int query = 0; query < m_settings.maxPolls; ++query) {
        if (query > 0)
            co_await QCoro::sleepFor(m_settings.pollInterval);
        if (!self || indexOf(item) < 0)
            co_return true; // the item is gone: nothing to wait for
        Json answer;
        try {
            Json requestBody{{"task_id", taskId}};
            answer = co_await ProjectAPI::fileToAudioQuery(std::move(requestBody));
        } catch (const std::exception&) { // shown by the client
        }
        if (!self)
            co_return true;
        const Json data = valueAt(answer, "data");
        // A request that threw leaves the answer null, so a single failed query ends the polling.
        if (answer.empty() || !data.is_object()) {
            Overlay::instance().dismiss();
            co_return true; // refused: already shown
        }
        // Any other status leads to the next query. The entry gets neither a status nor a thread
        // id, so no bus message can match it later.
        if (valueAt(data, "Status") == 1) {
            Overlay::instance().dismiss();
            const int index = indexOf(item);
            if (index >= 0)
                addFile(Json{{"file", url.toStdString()}, {"name", name.toStdString()},
                            {"content", valueAt(data, "content")}, {"size", valueAt(data, "size")}},
                    index);
            co_return true;
        }
    }
    logger::debug(QStringLiteral("transcription %1 gave up after %2 queries")
                      .arg(log_mask::text(taskId.toUtf8()))
                      .arg(m_settings.maxPolls));
    co_return false;
}

void BgItems::threadFileContent(const QString& event, const Json& payload)
{
    Q_UNUSED(event)
    if (!payload.is_object() || !valueAt(payload, "data").is_object())
        return;
    // A completion without a matching entry may be ahead of its upload's answer, so it is kept for
    // fileToText() to pick up.
    if (applyCompletion(payload))
        return;
    const auto now = std::chrono::steady_clock::now();
    // Old ones are cleared out here, when the next unmatched completion arrives; there is no timer
    // for it.
    m_early.removeIf([&](QHash<QString, EarlyCompletion>::iterator kept) {
        return now - kept.value().arrived > m_settings.earlyCompletionKeep;
    });
    const QString thread = threadIdOf(valueAt(payload, "data"));
    if (!thread.isEmpty())
        m_early.insert(thread, EarlyCompletion{payload, now});
}

// Expects "data" in the payload to be an object, which threadFileContent() checks before applying
// or keeping one. The status stands beside "data", not in it, and is copied in first. False tells
// the caller that no entry has this thread id.
bool BgItems::applyCompletion(const Json& payload)
{
    Json data = valueAt(payload, "data");
    data["status"] = valueAt(payload, "status");
    const QString thread = threadIdOf(data);
    if (thread.isEmpty())
        return false;
    Json* match = nullptr;
    for (Json& item : m_bg) {
        const auto files = item.is_object() ? item.find("files") : item.end();
        if (files == item.end() || !files->is_array())
            continue;
        // The search does not stop at the first hit, so if entries share a thread id the last one
        // is updated. The pointer stays valid because m_bg is not changed in between.
        for (Json& entry : *files)
            if (entry.is_object() && threadIdOf(entry) == thread)
                match = &entry;
    }
    if (!match)
        return false;
    (*match)["status"] = data["status"];
    (*match)["content"] = valueAt(data, "content");
    (*match)["size"] = valueAt(data, "size");
    emit changed();
    return true;
}
