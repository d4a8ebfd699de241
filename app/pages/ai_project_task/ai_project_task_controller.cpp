/*
 * Runs a project chat in which the user picks a role that greets them and offers suggested
 * questions. init() loads the roles and shows the first one's welcome at once, while selectRole()
 * types the greeting out character by character. Two counters guard the asynchronous work:
 * m_typingSerial stops an outdated greeting and m_roleSerial discards questions fetched for an
 * earlier role. Sending a message first completes a greeting still being typed. The conversation
 * itself is handled by m_chat.
 */
#include "pages/ai_project_task/ai_project_task_controller.h"

#include "common/config/network_limits.h"
#include "common/config/server_address.h"
#include "framework/one_shot_timer.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "pages/home_project/home_project_controller.h"
#include "services/assistant_api.h"
#include "utils/event_bus.h"
#include "utils/http/reply_size_limit.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include "utils/http/bounded_network_manager.h"
#include <QCoreApplication>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrlQuery>
#include <stdexcept>

namespace {

// The suggested questions are asked outside the shared HTTP client: no toast, no sign-out.
QNetworkAccessManager& roleQuestionsNetwork()
{
    // Created on the first call and reused afterwards. The application object is its parent and
    // deletes it, so the first call needs a running application.
    static auto* manager = [] {
        auto* network = new BoundedNetworkManager(QCoreApplication::instance());
        network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy); // the token stays home
        return network;
    }();
    return *manager;
}

QNetworkRequest roleQuestionsRequest(const HeaderList& headers)
{
    QUrl url = ServerAddress::current().restUrl(QStringLiteral("/workflow/v1/parameters"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("user"), Global::token ? Global::token->userId.value_or(QString()) : QString());
    url.setQuery(query);
    QNetworkRequest request(url);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    request.setTransferTimeout(30000);
    return request;
}

// Throws on malformed JSON, a missing list or an entry that is not text, so one bad entry rejects
// the whole list. parameters() catches this and logs it.
QStringList roleQuestionsOf(const QByteArray& body)
{
    const auto reply = Json::parse(body.toStdString());
    if (!reply.is_object())
        throw std::runtime_error("not an object");
    const auto list = reply.find("suggested_questions");
    if (list == reply.end() || !list->is_array())
        throw std::runtime_error("no suggested_questions");
    QStringList questions;
    for (const auto& question : *list)
        questions << QString::fromStdString(question.get<std::string>());
    return questions;
}

QString roleField(const Json& entry, const char* key)
{
    const auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Entries that are not objects are skipped and missing texts become empty: a list of one object
// and one number gives one role.
QList<AiProjectTaskController::Role> rolesOf(const Json& list)
{
    QList<AiProjectTaskController::Role> roles;
    if (!list.is_array())
        return roles;
    for (const auto& entry : list)
        if (entry.is_object())
            roles.append({roleField(entry, "key"), roleField(entry, "title"), roleField(entry, "sub_title"),
                roleField(entry, "welcome")});
    return roles;
}

// Built outside the coroutine (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json roleListQuery()
{
    Json query = Json::object();
    query["key"] = "ai_project_task";
    return query;
}

// simulateStreamOutput() and finishGreeting() both index into this list, so a stored part number
// means the same text in both: 0 for the "@" title, 1 for the welcome.
QStringList greetingTexts(const AiProjectTaskController::Role& role)
{
    return {QLatin1Char('@') + role.title, role.welcome};
}

WorkflowRecord greetingRecord(const QString& text)
{
    return {QStringLiteral("system"), QStringLiteral("1"), text};
}

} // namespace

AiProjectTaskController::AiProjectTaskController()
{
    WorkflowChatSettings settings;
    // Reads projectId when called, not now: onInit() sets it only after construction.
    settings.inputs = [this] { return Json{{"project_id", projectId.toStdString()}}; };
    settings.wholePageRefresh = true;
    settings.placement = answer_merge::Placement::IdFirst;
    m_chat = new WorkflowChat(this, std::move(settings));
}

void AiProjectTaskController::onInit()
{
    logger::debug(QStringLiteral("页面初始化"));
    const RouteArguments arguments = Router::instance().arguments();
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    type = arguments.value(QStringLiteral("type")).toString();
    // Takes only text handed over for this page and strips its line breaks, so "a\nb" arrives as
    // "ab".
    m_bus = eventBus().onHandOver(this, [this](const BusModel2& message) {
        if (message.pageName == QLatin1String("ai_project_task"))
            m_chat->input.set(QString(message.text).remove(QChar(u'\n')));
    });
    init();
}

void AiProjectTaskController::onClose()
{
    logger::debug(QStringLiteral("页面销毁"));
    m_bus.cancel();
    // A greeting still being typed sees the changed serial after its current pause and stops.
    ++m_typingSerial;
    m_chat->abortReply();
    m_chat->input.set(QString());
    emit m_chat->focusReleased();
    if (auto* board = Registry::instance().find<HomeProjectController>())
        board->init();
}

QCoro::Task<void> AiProjectTaskController::init()
{
    QPointer<AiProjectTaskController> self(this);
    Json list = Json::array();
    try {
        list = co_await WorkflowKeyAPI::list(roleListQuery());
    } catch (const ErrorEntity&) { // shown by the client; no roles
    }
    if (!self)
        co_return;
    m_roles = rolesOf(list);
    // The first role is active without being chosen, and its welcome appears in one piece without
    // the "@" title. With no roles, the key and the conversation stay untouched.
    if (!m_roles.isEmpty()) {
        m_chat->useKey(m_roles.first().key);
        m_chat->showRecord(greetingRecord(m_roles.first().welcome));
    }
    parameters();
}

QCoro::Task<void> AiProjectTaskController::selectRole(Role role)
{
    QPointer<AiProjectTaskController> self(this);
    // Makes parameters() drop an answer still under way for the previous role.
    ++m_roleSerial;
    m_typing.reset();
    m_chat->useKey(role.key);
    m_chat->reset(false);
    // False means the greeting was cut short by another role, by sending or by closing. The rest
    // is skipped then, since finishGreeting() asks for the questions itself and a newer selection
    // does so at its own end.
    const bool complete = co_await simulateStreamOutput(std::move(role));
    if (!self || !complete)
        co_return;
    parameters();
    m_chat->scrollToBottom();
    update();
}

QCoro::Task<bool> AiProjectTaskController::simulateStreamOutput(Role role)
{
    QPointer<AiProjectTaskController> self(this);
    const quint64 serial = ++m_typingSerial;
    m_typing = Typing{serial, role, 0, false};
    const QStringList texts = greetingTexts(role);
    for (int part = 0; part < texts.size(); ++part) {
        const QString& text = texts[part];
        // m_typing is still this greeting's here: code that resets it during typing also raises
        // the serial before control returns, and the check after the pause then ends this loop.
        m_typing->part = part;
        m_typing->placed = false;
        for (qsizetype j = 0; j < text.size(); ++j) {
            // Shows a growing prefix. For "@AB" the calls carry "@", "@A" and "@AB", with the flag
            // false, true and true, so only the first character starts a new record.
            m_chat->showRecord(greetingRecord(text.left(j + 1)), j > 0);
            m_typing->placed = true;
            co_await OneShotTimer::sleep(typingStep);
            // `self` is tested first because the serial is a member of the controller.
            if (!self || serial != m_typingSerial)
                co_return false;
        }
    }
    m_typing.reset();
    co_return true;
}

void AiProjectTaskController::finishGreeting()
{
    if (!m_typing || m_typing->serial != m_typingSerial)
        return;
    // Copied before the reset, as the loop below still needs the role, the part and whether it was
    // placed.
    const Typing typing = *m_typing;
    m_typing.reset();
    ++m_typingSerial;
    const QStringList texts = greetingTexts(typing.role);
    // Completes the interrupted part and adds those after it. Stopped within the title, it shows
    // the whole title with the flag true and then the welcome with the flag false; stopped within
    // the welcome, it completes only that.
    for (int part = typing.part; part < texts.size(); ++part)
        if (!texts[part].isEmpty())
            m_chat->showRecord(greetingRecord(texts[part]), part == typing.part && typing.placed);
    parameters();
}

void AiProjectTaskController::sendMsg()
{
    if (m_chat->input().trimmed().isEmpty())
        return;
    // Comes after the blank check, so an empty send leaves the typing alone, and before sending,
    // so the full greeting is shown ahead of the user's message.
    finishGreeting();
    m_chat->sendMsg();
}

QCoro::Task<void> AiProjectTaskController::parameters()
{
    QPointer<AiProjectTaskController> self(this);
    // Remembered before the request so that the answer can be matched to the role it was asked
    // for.
    const quint64 role = m_roleSerial;
    QPointer<QNetworkReply> reply = roleQuestionsNetwork().get(roleQuestionsRequest(m_chat->headers()));
    reply_size_limit::watch(*reply, NetworkLimits::current().answerBytes);
    co_await reply.data();
    if (!reply)
        co_return;
    reply->deleteLater();
    QString failure;
    QStringList questions;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An oversized answer counts as empty, which fails to parse even with status 200.
    const QByteArray body = reply_size_limit::exceeded(*reply) ? QByteArray() : reply->readAll();
    logger::debug(log_mask::text(body));
    // Status 0 means no HTTP status arrived, so the network error is reported. With a status such
    // as 404 the number is reported, and only 200 goes on to parsing.
    if (reply->error() != QNetworkReply::NoError && status == 0)
        failure = reply->errorString();
    else if (status != 200)
        failure = QStringLiteral("状态码 %1").arg(status);
    else
        try {
            questions = roleQuestionsOf(body);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    // Failures are only logged, and the suggestions already shown stay.
    if (!failure.isEmpty()) {
        logger::debug(QStringLiteral("HTTP请求错误: ") + log_mask::text(failure.toUtf8()));
        co_return;
    }
    // Checked this late because nothing between the wait and here touches the controller.
    if (!self || role != m_roleSerial)
        co_return;
    m_chat->suggestedQuestions = questions;
    m_chat->scrollToBottom();
    update({QStringLiteral("counter")});
}
