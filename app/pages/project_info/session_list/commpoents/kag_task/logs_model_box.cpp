/*
 * Streams the log of one job into a painted timeline. Construction prepares the request headers
 * and the widgets and then starts the stream; from there the reply's signals drive everything,
 * with events updating the steps and either finished or failed ending it. The job list hears about
 * the end of the job through the callback, not through a signal.
 */
#include "pages/project_info/session_list/commpoents/kag_task/logs_model_box.h"

#include "framework/router.h"
#include "global.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_log_timeline.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_dialog_card.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/stream/stream_reply.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QSize kLogDialogSize(464, 600);
constexpr auto kJobLogPath = "/im-p/api/v1/kag/job/log";

} // namespace

LogsModelBox::LogsModelBox(QString jobId, OnEvent onEvent, QWidget* parent)
    : QWidget(parent)
    , m_jobId(std::move(jobId))
    , m_onEvent(std::move(onEvent))
    , m_timeline(new KagLogTimeline)
{
    setObjectName(QStringLiteral("logsModelBox"));
    // A missing value becomes empty bytes, so the list below has the same four entries whether or
    // not a token is present.
    const auto field = [](const std::optional<QString>& value) { return value.value_or(QString()).toUtf8(); };
    m_headers = {{"Content-Type", "application/json"}, {"Accept", "text/event-stream"},
        {"Authorization", Global::token ? field(Global::token->token) : QByteArray()},
        {"open-id", Global::token ? field(Global::token->openid) : QByteArray()}};

    auto* card = new KagDialogCard(QStringLiteral("日志"), false, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);
    auto* list = new QScrollArea(card);
    list->setObjectName(QStringLiteral("kagLogList"));
    list->setWidgetResizable(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWidget(m_timeline);
    list->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the widget's background filling on; set earlier, it
    // would be undone and the card's painted background would be covered. setWidget also takes
    // ownership of the timeline, which was created without a parent.
    m_timeline->setAutoFillBackground(false);
    card->column()->addSpacing(8);
    card->column()->addWidget(list, 1);
    card->column()->addWidget(kagButtonRow(card, {}, this, [this] { emit closeRequested(); }, {}));
    // Comes last because the request reads m_headers.
    getLogs();
}

void LogsModelBox::open(const QString& jobId, OnEvent onEvent)
{
    DialogOptions options;
    options.name = QStringLiteral("kagJobLog");
    options.width = kLogDialogSize.width();
    options.height = kLogDialogSize.height();
    Router::instance().dialog(
        [jobId, onEvent]() -> QWidget* {
            auto* box = new LogsModelBox(jobId, onEvent);
            connect(box, &LogsModelBox::closeRequested, box, [] { Router::instance().back(); });
            return box;
        },
        options);
}

void LogsModelBox::getLogs()
{
    RequestOptions options;
    options.headers = m_headers;
    StreamReply* reply = Request::instance().postStream(
        QString::fromLatin1(kJobLogPath), options, Json{{"jobId", m_jobId}}, StreamFormat::Blocks, this);
    // Shared by the two handlers below, which run after this method has returned, so a plain local
    // would be gone. It tells a stream that broke after opening from one that never opened.
    auto opened = std::make_shared<bool>(false);
    connect(reply, &StreamReply::opened, this, [opened] { *opened = true; });
    connect(reply, &StreamReply::eventReceived, this, [this](const StreamEvent& event) {
        const auto data = event.value("data", Json());
        const auto steps = data.is_object() ? data.value("resultMessage", Json()) : Json();
        // An event without an array of steps leaves the timeline as it is.
        if (steps.is_array())
            m_timeline->setSteps(steps);
        const auto name = event.value("event", Json());
        // Runs after the steps are set, so the timeline is current when the owner reacts. The
        // callback is tested because calling an empty std::function throws.
        if (name == "FINISH" && m_onEvent)
            m_onEvent(QStringLiteral("FINISH"));
    });
    connect(reply, &StreamReply::finished, this, [this, reply] {
        m_timeline->update();
        // The reply is the sender of this signal, so it is deleted later and not inside its own
        // emission.
        reply->deleteLater();
    });
    connect(reply, &StreamReply::failed, this, [reply, opened](const ErrorEntity& error) {
        // The steps received so far stay visible. The error's own message is preferred, with
        // toString() as the fallback, and the text passes through the log mask before it is
        // written.
        logger::error((*opened ? QStringLiteral("流错误: ") : QStringLiteral("流请求失败: "))
            + log_mask::text(error.message().value_or(error.toString()).toUtf8()));
        reply->deleteLater();
    });
}
