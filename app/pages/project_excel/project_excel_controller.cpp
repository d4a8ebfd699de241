/*
 * Runs the conversation requests as coroutines and feeds their results to the observable list, the
 * current id and the chat engine. Creating, renaming and deleting do not edit the list locally:
 * they go back through fetchConversations(), which makes the first row current by way of
 * switchConversation(). Overlapping switches are told apart by a shared serial, and only the
 * newest may fill the chat. The controller can be destroyed during a wait, so each coroutine
 * checks a QPointer to itself before it touches members again.
 */
#include "pages/project_excel/project_excel_controller.h"

#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/sheet_chat_item_model.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/project_excel/sheet_chat_config.h"
#include "services/assistant_api.h"
#include "utils/download/download_save.h"
#include "utils/http/error_entity.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QDateTime>
#include <QPointer>

namespace {

// Turns an id or path into text: a string as it is, null as empty, anything else in JSON form, so
// 12 becomes "12".
QString sheetIdText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// The server's records as messages; a record that does not read as one is left out.
std::vector<Json> sheetMessages(const Json& records)
{
    std::vector<Json> messages;
    for (const Json& record : records) {
        try {
            messages.push_back(SheetChatItemModel::fromJson(record).toJson());
        } catch (const std::exception& error) {
            logger::debug(QStringLiteral("spreadsheet history record skipped: ") + log_mask::text(error.what()));
        }
    }
    // Reached for an empty history and also when every record was skipped, so a loaded chat has at
    // least one message.
    if (messages.empty())
        messages.push_back(SheetChatItemModel::greeting().toJson());
    return messages;
}

} // namespace

ProjectExcelController::ProjectExcelController(QObject* parent)
    : Controller(parent)
    , m_engine(new ChatEngine(sheetChatConfig(), this))
{
    // Gives the chat something to show until the first history arrives.
    m_engine->setMessages({SheetChatItemModel::greeting().toJson()});
    // A piece of an answer names its message: the view rebuilds that bubble only.
    connect(m_engine, &ChatEngine::changed, this, [this](const QStringList& ids) {
        if (ids.isEmpty())
            update();
        else
            update(ids);
    });
}

void ProjectExcelController::onInit()
{
    // The project id must be in place before the fetch, which sends it with the request. The fetch
    // then runs on by itself; its task is not awaited here.
    projectId = Router::instance().arguments().value(QStringLiteral("project_id")).toString();
    m_engine->projectId = projectId;
    fetchConversations();
}

void ProjectExcelController::setCurrent(const QString& id)
{
    // The two ids are written together so that the engine's session is the conversation the column
    // highlights. Change them only through here.
    excelId = id;
    m_engine->sessionId = id;
}

// Reloads the list and, unless it is empty, switches to its first row. Callers that want another
// conversation must switch after awaiting this. A failed request counts as an empty list.
QCoro::Task<void> ProjectExcelController::fetchConversations()
{
    QPointer self(this);
    Json list = Json::array();
    try {
        list = co_await ProjectExcelAPI::getConversationList(projectId);
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client: no conversations.
    }
    if (!self)
        co_return;
    QList<Json> rows;
    // Entries that are not objects are dropped, because the readers of a row call value(), which
    // throws on them.
    for (const Json& row : list)
        if (row.is_object())
            rows.append(row);
    conversations.assign(rows);
    if (!rows.isEmpty())
        co_await switchConversation(sheetIdText(rows.first().value("id", Json())));
}

QCoro::Task<void> ProjectExcelController::switchConversation(QString id)
{
    // Tasks start at once and outlive a dropped return value, so the controller may be gone when
    // one resumes.
    QPointer self(this);
    // Marks this switch as the newest. If A is chosen as 1 and B as 2 before A's history arrives,
    // A resumes with 1 against 2 and leaves B's chat alone.
    const quint64 serial = ++m_switchSerial;
    // A reply belongs to the conversation it was sent in: it stops here.
    m_engine->abortReply();
    // Set before the request, so the highlight does not wait for the history.
    setCurrent(id);
    Json records = Json::array();
    try {
        records = co_await ProjectExcelAPI::getHistory(id, projectId);
    } catch (const ErrorEntity&) {
        // Shown by the HTTP client: the greeting only.
    }
    if (!self || serial != m_switchSerial)
        co_return;
    m_engine->setHistory(sheetMessages(records));
    m_engine->scroll().scrollToBottom();
}

QCoro::Task<void> ProjectExcelController::createNewConversation()
{
    QPointer self(this);
    Json created;
    try {
        created = co_await ProjectExcelAPI::createConversation(projectId);
    } catch (const ErrorEntity&) {
    }
    if (!self)
        co_return;
    // Runs even when creation failed. It makes the first row current, so the switch to the new
    // conversation has to come after it.
    co_await fetchConversations();
    if (!self)
        co_return;
    // After a failed request `created` is still null, and the switch is left out.
    if (created.is_object() && created.contains("id"))
        co_await switchConversation(sheetIdText(created["id"]));
}

QCoro::Task<void> ProjectExcelController::deleteConversation(QString id)
{
    QPointer self(this);
    bool deleted = false;
    try {
        deleted = co_await ProjectExcelAPI::deleteConversation(id);
    } catch (const ErrorEntity&) {
    }
    if (!self || !deleted)
        co_return;
    co_await fetchConversations();
    // With conversations left, the reload has already switched to the first one; only an empty
    // list needs the clearing below.
    if (!self || !conversations.isEmpty())
        co_return;
    // Outdates a history request still under way, which would otherwise fill the emptied chat.
    ++m_switchSerial;
    // An empty id makes the next sendMsg() create a conversation.
    setCurrent(QString());
    m_engine->setMessages({});
}

QCoro::Task<void> ProjectExcelController::editConversationName(QString id, QString name)
{
    QPointer self(this);
    bool renamed = false;
    try {
        renamed = co_await ProjectExcelAPI::updateConversationName(id, name);
    } catch (const ErrorEntity&) {
    }
    if (self && renamed)
        co_await fetchConversations();
}

QCoro::Task<void> ProjectExcelController::sendMsg()
{
    QPointer self(this);
    if (m_engine->isAnswering()) {
        Overlay::instance().showToast(QStringLiteral("思考中，请等待..."));
        co_return;
    }
    if (excelId().isEmpty()) {
        // Awaited, so that a new conversation's id reaches the engine before the message is sent.
        co_await createNewConversation();
        if (!self)
            co_return;
    }
    // Logs the length of the input, not its text.
    logger::debug(QStringLiteral("sendMsg: conversation %1, %2 characters").arg(excelId()).arg(m_engine->input.size()));
    co_await m_engine->sendMsg(SendMode::Normal);
}

QCoro::Task<void> ProjectExcelController::downloadMessage(int index)
{
    if (!m_engine->messages().contains(index))
        co_return;
    const Json message = m_engine->messages().at(index);
    const Json content = message.value("content", Json::object());
    // A missing, null or empty path all read as empty here. The object test comes first because
    // value() throws on other types.
    if (sheetIdText(content.is_object() ? content.value("filepath", Json()) : Json()).isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("没有可下载的内容"));
        co_return;
    }
    QPointer self(this);
    Overlay::instance().showLoading(QStringLiteral("正在导出..."));
    QByteArray bytes;
    Json query{{"id", message.value("id", Json(""))}};
    try {
        bytes = co_await ProjectExcelAPI::exportReport(std::move(query));
    } catch (const ErrorEntity& error) {
        // Both outcomes must dismiss the loading overlay; on success that happens before the check
        // on `self`, so it goes away even if the controller has.
        Overlay::instance().dismiss();
        Overlay::instance().showToast(QStringLiteral("下载失败: ") + error.message().value_or(error.toString()));
        co_return;
    }
    Overlay::instance().dismiss();
    if (!self)
        co_return;
    try {
        // The file is fetched before the user is asked, so a failed export never opens the save
        // dialog. The suggested name is the current time in milliseconds.
        const auto path = download_save::askSavePath({QStringLiteral("保存Xlsx文件"),
            QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".xlsx"), QStringLiteral("xlsx")});
        if (!path) {
            logger::debug(QStringLiteral("用户取消了保存操作"));
            co_return;
        }
        download_save::writeReplacing(*path, bytes);
        Overlay::instance().showToast(QStringLiteral("保存Xlsx文件成功"));
    } catch (const DownloadSaveError& error) {
        logger::debug(QStringLiteral("保存Xlsx文件失败: ") + log_mask::text(error.what()));
        Overlay::instance().showToast(QStringLiteral("保存Xlsx文件失败: ") + QString::fromUtf8(error.what()));
    }
}
