/*
 * Runs the assistant chat of one project: it loads the history in pages, opens an event stream for
 * a task, and sends questions by a separate request. The answers do not come back from that
 * request but through the stream and handleEvent. Asking adds the question and an empty
 * placeholder row; applyPiece puts the answer's text into the rows, and cutAnswer marks an answer
 * that the stream left unfinished. Questions are also recorded outside the controller until the
 * server has taken them, and those left over are joined to the first history page. A timeout can
 * start all of this again through init.
 */
#include "pages/ai_assist/ai_assist_controller.h"

#include "components/chat_engine/unsent_questions.h"
#include "components/workflow_chat/answer_merge.h"
#include "framework/one_shot_timer.h"
#include "framework/router.h"
#include "global.h"
#include "services/assistant_api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/event_bus.h"
#include "utils/http/request.h"
#include "utils/json_read.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/rate_limit.h"
#include "utils/stream/stream_end.h"
#include "utils/stream/stream_reply.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <algorithm>

namespace {

const QLatin1String kAssistantAnswerRole("assistant");

QList<AiAssistController::BottomItem> assistantBottomItems()
{
    const auto item = [](const char* icon, const char* title, const char* content) {
        return AiAssistController::BottomItem{QStringLiteral("assets/images/ai_chat/") + QLatin1String(icon),
            QString::fromUtf8(title), QString::fromUtf8(content)};
    };
    return {item("ic1.png", "新增要求或任务", "新增要求或任务"), item("ic2.png", "项目进展", "项目进展"),
        item("ic3.png", "推进建议", "推进建议"), item("ic4.png", "安排项目经理", "安排项目经理"),
        item("ic5.png", "自动化处理", "自动化处理"), item("ic6.png", "AI公文", "公文"),
        item("ic6.png", "AI提醒", "提醒")};
}

// The pointer to member picks which part of the login record is read. Without a login, or with the
// field absent, the result is empty bytes, so the header is still listed, with an empty value.
QByteArray assistantTokenField(std::optional<QString> UserTokenModel::*field)
{
    return Global::token ? ((*Global::token).*field).value_or(QString()).toUtf8() : QByteArray();
}

// Built outside the coroutines (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json assistantQuery(const char* key, const QString& value)
{
    Json query = Json::object();
    query[key] = value.toStdString();
    return query;
}

// The value given to back is what onTimeout awaits: true to start a new session, false to leave.
ConfirmDialog* assistantTimeoutDialog()
{
    return showConfirm({.title = QStringLiteral("提示"),
        .content = QStringLiteral("当前会话超时，点击确认刷新会话。"),
        .onCancel = [] { Router::instance().back(false); },
        .onConfirm = [] { Router::instance().back(true); }});
}

ConfirmDialog* assistantNoCreditDialog()
{
    return showConfirm({.title = QStringLiteral("提示"),
        .content = QStringLiteral("算力费用不足。请联系组织创建者进行充值。"),
        .confirm = QStringLiteral("知道了"),
        .noCancel = true,
        .onConfirm = [] { Router::instance().back(true); }});
}

DialogOptions assistantDialogOptions()
{
    return {.barrierDismissible = false};
}

} // namespace

AiAssistController::AiAssistController()
    : bottomItems(assistantBottomItems())
    , m_throttledScroll(slThrottle(
          [this] {
              if (!m_list)
                  return;
              // The animation is a child of the list's bar and deletes itself when it stops, so
              // repeated scrolls leave nothing behind.
              auto* animation = new QPropertyAnimation(m_list, "value", m_list);
              animation->setDuration(500);
              animation->setEndValue(m_list->maximum());
              animation->setEasingCurve(QEasingCurve::InOutQuad);
              animation->start(QAbstractAnimation::DeleteWhenStopped);
          },
          this))
{
}

void AiAssistController::onInit()
{
    logger::debug(QStringLiteral("页面初始化"));
    const RouteArguments arguments = Router::instance().arguments();
    projectId = arguments.value(QStringLiteral("id")).toString();
    title = arguments.value(QStringLiteral("title")).toString();
    type = arguments.value(QStringLiteral("type")).toString();
    // Text handed over for other pages is ignored; line breaks are dropped, so two lines "a" and
    // "b" arrive as "ab".
    m_bus = eventBus().onHandOver(this, [this](const BusModel2& message) {
        if (message.pageName == QLatin1String("ai_assist"))
            input.set(QString(message.text).remove(QChar(u'\n')));
    });
    init();
}

void AiAssistController::onClose()
{
    logger::debug(QStringLiteral("页面销毁"));
    dropStream();
    m_bus.cancel();
}

QCoro::Task<void> AiAssistController::init()
{
    QPointer<AiAssistController> self(this);
    // Not awaited: the history loads while the task is being requested.
    initGetList();
    QString task;
    try {
        task = co_await ProjectAiAPI::monitoring(assistantQuery("project_id", projectId));
    } catch (const ErrorEntity&) { // shown by the client
    }
    if (!self)
        co_return;
    taskId = task;
    const HeaderList headers{{"Content-Type", "application/json"}, {"Accept", "text/event-stream"},
        {"Authorization", assistantTokenField(&UserTokenModel::token)},
        {"open-id", assistantTokenField(&UserTokenModel::openid)}};
    streamChat(headers, assistantQuery("task_id", taskId));
}

QCoro::Task<void> AiAssistController::initGetList()
{
    QPointer<AiAssistController> self(this);
    page = 1;
    messages = {};
    co_await getList();
    if (self)
        scrollToBottom();
}

QCoro::Task<void> AiAssistController::getList()
{
    QPointer<AiAssistController> self(this);
    Json query = assistantQuery("project_id", projectId);
    query["page"] = page;
    query["size"] = size;
    // page can move on while the request runs; the copy tells which page this answer belongs to.
    const int loadedPage = page;
    ProjectAiModal loaded;
    try {
        loaded = co_await ProjectAiAPI::list(std::move(query));
    } catch (const ErrorEntity&) { // shown by the client
    }
    if (!self)
        co_return;
    // Each page is turned round and later pages go in front. Page 1 answering 30, 29, 28 and page
    // 2 answering 27, 26, 25 end up as 25 to 30, with the unsent questions kept locally after
    // them.
    std::reverse(loaded.data.begin(), loaded.data.end());
    if (loadedPage == 1)
        messages.data = loaded.data + keptQuestions(loaded.data);
    else
        messages.data = loaded.data + messages.data;
    messages.total = loaded.total;
    hasMore.set(messages.data.size() < messages.total);
    update();
}

QCoro::Task<void> AiAssistController::onRefresh()
{
    QPointer<AiAssistController> self(this);
    if (messages.data.size() < messages.total) {
        // Older rows push the visible ones down. With a maximum of 1000, a value of 40 and a new
        // maximum of 1600, the bar is set to 40 + 1600 - 1000 = 640, which keeps the same rows in
        // view.
        const int extent = m_list ? m_list->maximum() : 0;
        const int offset = m_list ? m_list->value() : 0;
        ++page;
        co_await getList();
        if (!self)
            co_return;
        // The bar's maximum grows only once the new rows are laid out, so it is read after a
        // pause.
        co_await OneShotTimer::sleep(std::chrono::milliseconds(layoutWaitMs));
        if (!self)
            co_return;
        if (m_list && m_list->maximum() > extent)
            m_list->setValue(offset + m_list->maximum() - extent);
        if (messages.data.size() >= messages.total)
            hasMore.set(false);
    } else {
        hasMore.set(false);
    }
    update();
}

void AiAssistController::streamChat(const HeaderList& headers, const Json& data)
{
    // Only one stream at a time: the events of an old task must not mix with those of the new one.
    dropStream();
    logger::debug(QStringLiteral("开始流式请求 ") + QString::fromLatin1(kStreamPath));
    RequestOptions options;
    options.headers = headers;
    m_streamOpened = false;
    m_stream = Request::instance().postStream(
        QString::fromLatin1(kStreamPath), std::move(options), data, StreamFormat::Lines, this);
    connect(m_stream, &StreamReply::opened, this, [this] { m_streamOpened = true; });
    connect(m_stream, &StreamReply::eventReceived, this, &AiAssistController::handleEvent);
    connect(m_stream, &StreamReply::finished, this, [this] {
        logger::debug(QStringLiteral("流结束"));
        cutAnswer(stream_end::closedEarlyText()); // an answer on its way has not ended: it is cut
    });
    connect(m_stream, &StreamReply::failed, this, [this](const ErrorEntity& error) {
        logger::debug((m_streamOpened ? QStringLiteral("流结束，错误: ") : QStringLiteral("流请求失败: "))
            + log_mask::text(error.toString().toUtf8()));
        cutAnswer(error.message().value_or(QStringLiteral("网络请求异常")));
    });
}

void AiAssistController::dropStream()
{
    if (!m_stream)
        return;
    m_stream->abort();
    // Deleted later, because this can run from within the stream's own eventReceived signal when a
    // "timeout" event comes in.
    m_stream->deleteLater();
    m_stream = nullptr;
}

void AiAssistController::handleEvent(const Json& event)
{
    // An event with a bad field throws; catching it here drops that one event and the stream goes
    // on. Kinds not listed are ignored.
    try {
        const QString kind = json_read::text(event, "event");
        if (kind == QLatin1String("loading") || kind == QLatin1String("userinput")) {
            isLoading = kind == QLatin1String("loading");
            // At "userinput" and "end" the current answer is complete; forgetting its id keeps a
            // later close of the stream from marking it as cut.
            if (!isLoading)
                m_answering.clear();
            update();
        } else if (kind == QLatin1String("end")) {
            m_answering.clear();
            update();
        } else if (kind == QLatin1String("message")) {
            applyPiece(event);
        } else if (kind == QLatin1String("timeout")) {
            onTimeout();
        } else if (kind == QLatin1String("noenough")) {
            onNoCredit();
        }
    } catch (const std::exception& e) {
        logger::debug(QStringLiteral("响应处理错误: ") + log_mask::text(e.what()));
    }
}

void AiAssistController::applyPiece(const Json& event)
{
    QList<ProjectAiDatum>& shown = messages.data;
    // The placeholder is searched for separately from rows that already carry this id, and place
    // decides between them: grow a row, rename the placeholder, or neither.
    const int pending = answer_merge::indexOfPending(shown, kAssistantAnswerRole);
    const QString id = json_read::text(event, "id");
    int first = -1;
    for (int i = 0; i < shown.size() && first < 0; ++i)
        if (i != pending && shown[i].id == id)
            first = i;
    const answer_merge::Target target
        = answer_merge::place(answer_merge::Placement::PendingFirst, pending, first, false);
    const QString data = json_read::text(event, "data");
    // Once the placeholder has the server's id, the next piece can find the row by that id.
    if (target.renamePending >= 0)
        shown[target.renamePending].id = id;
    logger::debug(log_mask::text(data.toUtf8()));
    m_answering = id;
    scrollToBottom();
    // A growing row is reported with its index and just the new text, without an update of the
    // list; a new row needs one.
    if (target.grow >= 0) {
        shown[target.grow].message += data;
        emit answerGrew(target.grow, data);
        return;
    }
    ProjectAiDatum answer;
    answer.id = id;
    answer.message = data;
    answer.role = kAssistantAnswerRole;
    shown.append(answer);
    update({QStringLiteral("counter")});
}

QCoro::Task<void> AiAssistController::onTimeout()
{
    dropStream();
    logger::debug(QStringLiteral("超时"));
    QPointer<AiAssistController> self(this);
    const QVariant again = co_await Router::instance().dialog(assistantTimeoutDialog, assistantDialogOptions());
    if (!self)
        co_return;
    // A dialog closed without an answer gives an invalid value, which reads as false and leaves
    // the page.
    if (again.toBool()) {
        input.set(QString());
        init();
        update();
    } else {
        Router::instance().back();
    }
}

QCoro::Task<void> AiAssistController::onNoCredit()
{
    logger::debug(QStringLiteral("用户余额不足"));
    // Only the placeholder of the unanswered input goes; a finished answer stays.
    if (answer_merge::indexOfPending(messages.data, kAssistantAnswerRole) >= 0)
        messages.data.removeLast();
    update();
    QPointer<AiAssistController> self(this);
    co_await Router::instance().dialog(assistantNoCreditDialog, assistantDialogOptions());
    if (self)
        Router::instance().back();
}

QCoro::Task<void> AiAssistController::sendMsg()
{
    const QString text = input();
    if (text.trimmed().isEmpty())
        co_return;
    emit focusReleased();
    QPointer<AiAssistController> self(this);
    co_await ask(text);
    if (!self)
        co_return;
    // The input is emptied even when the question was refused, since its row and its record keep
    // the text for resend.
    input.set(QString());
    update();
}

QString AiAssistController::unsentKey() const
{
    return unsent_questions::key(QStringLiteral("/im-p/api/v1/project_ai/input"), projectId, QString());
}

QList<ProjectAiDatum> AiAssistController::keptQuestions(const QList<ProjectAiDatum>& history) const
{
    std::vector<unsent_questions::HistoryEntry> entries;
    for (const ProjectAiDatum& datum : history)
        entries.push_back({datum.id, datum.role == QLatin1String("user"), datum.message});
    // A question the server took before the client lost its answer is in the history already.
    QList<ProjectAiDatum> questions;
    for (const unsent_questions::Question& record : unsent_questions::restore(unsentKey(), entries)) {
        ProjectAiDatum question;
        question.id = kQuestionId;
        question.message = record.text;
        question.role = QStringLiteral("user");
        // Marks the row for resend, which accepts no other; localId ties it to its stored record.
        question.unsent = true;
        question.localId = record.id;
        questions << question;
    }
    return questions;
}

QCoro::Task<void> AiAssistController::resend(int index)
{
    if (index < 0 || index >= messages.data.size() || !messages.data[index].unsent)
        co_return;
    // The row and its record are both taken out because ask makes new ones; the question moves to
    // the end of the list.
    const ProjectAiDatum failed = messages.data.takeAt(index);
    unsent_questions::remove(unsentKey(), failed.localId);
    co_await ask(failed.message);
}

QCoro::Task<void> AiAssistController::ask(QString text)
{
    // Asked after the last message the server keeps (the rows made here have no id of its).
    QString after;
    for (const ProjectAiDatum& shown : std::as_const(messages.data))
        if (shown.localId.isEmpty() && shown.id != kQuestionId && shown.id != QLatin1String("0") && !shown.id.isEmpty())
            after = shown.id;
    ProjectAiDatum question;
    question.id = kQuestionId;
    question.message = text;
    question.role = QStringLiteral("user");
    // Recorded before the request goes out, so a question that fails can be restored when the
    // history is next loaded.
    question.localId = unsent_questions::add(unsentKey(), text, QStringLiteral("[]"), after);
    ProjectAiDatum placeholder;
    placeholder.id = QStringLiteral("0");
    placeholder.role = kAssistantAnswerRole;
    messages.data << question << placeholder;
    scrollToBottom();
    update();
    Json body = assistantQuery("task_id", taskId);
    body["input_data"] = text.toStdString();
    QPointer<AiAssistController> self(this);
    bool sent = false;
    try {
        sent = co_await ProjectAiAPI::sendMessage(std::move(body));
    } catch (const ErrorEntity&) { // shown by the client
    }
    if (sent) // the server keeps it now
        unsent_questions::remove(unsentKey(), question.localId);
    else
        unsent_questions::markRefused(unsentKey(), question.localId);
    if (!self || sent)
        co_return;
    // The question keeps its text and its failure; no answer is coming for its placeholder.
    QList<ProjectAiDatum>& shown = messages.data;
    // Looked up by localId, since rows may have been added or a history page put in front while
    // the request ran. A row already marked unsent came from a reload and is passed over.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (shown[i].localId != question.localId || shown[i].unsent)
            continue;
        shown[i].unsent = true;
        // The placeholder is removed only if still untouched; once a piece has renamed it or given
        // it text, it stays.
        if (i + 1 < shown.size() && shown[i + 1].id == placeholder.id && shown[i + 1].role == placeholder.role
            && shown[i + 1].message.isEmpty())
            shown.removeAt(i + 1);
        break;
    }
    update();
}

void AiAssistController::cutAnswer(const QString& reason)
{
    // An unanswered placeholder is taken first, else the last row whose id is m_answering. After
    // an "end" event with no placeholder neither exists, so closing the stream marks nothing.
    int index = answer_merge::indexOfPending(messages.data, kAssistantAnswerRole);
    for (qsizetype i = messages.data.size() - 1; i >= 0 && index < 0 && !m_answering.isEmpty(); --i)
        if (messages.data[i].id == m_answering)
            index = int(i);
    m_answering.clear();
    if (index < 0)
        return;
    messages.data[index].cut = reason;
    update();
}

void AiAssistController::onItemTap(const QString& content)
{
    input.set(content);
    sendMsg();
}

void AiAssistController::scrollToBottom()
{
    // Pieces of an answer can arrive in quick succession; the throttle keeps each from starting an
    // animation of its own.
    m_throttledScroll();
}
