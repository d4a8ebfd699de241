// ProjectReportLogic: writing points for every chapter, streamed and relayed block by block on
// the bus ("start_write_point", "ing_write_point", "end_write_point").
#include "pages/project_report/project_report_logic.h"

#include "framework/overlay.h"
#include "pages/project_report/report_stream.h"
#include "utils/event_bus.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"
#include "utils/stream/stream_reply.h"

#include <QPointer>

namespace {

constexpr auto kWritePointsPath = "/im-p/api/v1/project/report_outline/stream_writing_points";

// Passes a write-point event to the bus under `name`; the flag events carry "true" or "false" as
// text, the block events JSON text.
void fireWritePoint(const char* name, const QString& data)
{
    eventBus().fire(BusModel{QString::fromLatin1(name), data});
}

} // namespace

QCoro::Task<void> ProjectReportLogic::createWritePoint(Json form)
{
    // Returns without an end event, since that event would tell the listeners that the running
    // generation is over.
    if (isWritingPoints)
        co_return; // one generation at a time
    // The expert may come as a string or a number: 7 becomes "7". A missing, null or other value
    // gives an empty text and is refused below.
    const Json expert = form.value("expert_id", Json());
    const QString expertText = expert.is_string() ? expert.get<QString>()
        : expert.is_number()                      ? jsonText(expert)
                                                  : QString();
    if (expertText.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("请选择专家"));
        fireWritePoint("end_write_point", QStringLiteral("false")); // the form takes presses again
        co_return;
    }
    QString words;
    // Only the text "1" asks for a word count; in the other cases `number_of_words` goes out
    // empty.
    if (form.value("numType", Json()) == "1") {
        const auto count = report_stream::wholeNumber(form.value("num", Json()));
        if (!count) {
            Overlay::instance().showError(QStringLiteral("请输入文章总字数"));
            fireWritePoint("end_write_point", QStringLiteral("false"));
            co_return;
        }
        // The form counts in units of ten thousand: 3 is sent as "30000".
        words = QString::number(*count * 10000);
    }
    const Json requirements = form.value("requirements", Json(""));
    Json body{{"report_id", reportId}, {"project_id", projectId}, {"outline_expert_id", expertText},
        {"input_obj", {{"outline", requirements.is_string() ? requirements : Json("")}}},
        {"project_p_kg_ids", Json::array()}, {"number_of_words", words}};
    // The object may be gone when the filter answers, so `self` is checked before any member is
    // touched again.
    QPointer self(this);
    // Raised before the wait, so that a second call made while the filter is open is turned away
    // at the top.
    isWritingPoints = true;
    QString title = outlineForm.value("title", QString());
    const bool confirmed = co_await openAutoFilter(std::move(title));
    if (!self)
        co_return;
    if (!confirmed) {
        isWritingPoints = false;
        fireWritePoint("end_write_point", QStringLiteral("false"));
        co_return;
    }
    // Filled in only now, so the request carries the ids as they stand after the filter was
    // confirmed.
    body["project_p_kg_ids"] = knowledgeIds;
    fireWritePoint("start_write_point", QStringLiteral("true"));
    streamChatWritePoint(std::move(body));
}

void ProjectReportLogic::streamChatWritePoint(Json body)
{
    // Raised here too, so that the flag also holds for a stream started without
    // createWritePoint().
    isWritingPoints = true;
    // The earlier stream is stopped first; once the member points at the new reply, the old one
    // can't be reached through it.
    if (m_pointsStream)
        m_pointsStream->abort();
    StreamReply* reply = Request::instance().postStream(
        QString::fromLatin1(kWritePointsPath), report_stream::streamOptions(), body, StreamFormat::Blocks, this);
    m_pointsStream = reply;
    // Shared by two handlers that outlive this call; it tells a failure after the stream opened
    // from one before.
    auto opened = std::make_shared<bool>(false);
    connect(reply, &StreamReply::opened, this, [opened] { *opened = true; });
    connect(reply, &StreamReply::eventReceived, this,
        [](const StreamEvent& event) { fireWritePoint("ing_write_point", jsonText(event)); });
    // The flag falls before the end event goes out, so a listener that answers the event with a
    // new start isn't refused. deleteLater() is used because the reply is still emitting this
    // signal.
    connect(reply, &StreamReply::finished, this, [this, reply] {
        reply->deleteLater();
        isWritingPoints = false;
        fireWritePoint("end_write_point", QStringLiteral("false"));
        getReportTree();
        emit writePointsFinished();
    });
    // Ends the generation as above, but neither reloads the outline nor emits
    // writePointsFinished().
    connect(reply, &StreamReply::failed, this, [this, reply, opened](const ErrorEntity& error) {
        reply->deleteLater();
        isWritingPoints = false;
        fireWritePoint("end_write_point", QStringLiteral("false"));
        Overlay::instance().showError(
            (*opened ? QStringLiteral("流错误：") : QStringLiteral("流请求失败：")) + report_stream::errorText(error));
    });
}
