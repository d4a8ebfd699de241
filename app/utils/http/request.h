// The application's one HTTP client of the application server: signs every request with the
// login record, logs requests and answers (credentials masked), maps every failure to an
// ErrorEntity that it reports once (a notice, or the return to "/login" on 401) and throws to the
// awaiting caller. One instance for the process, created on first use.
#pragma once

#include "utils/http/error_entity.h"
#include "utils/http/request_failure.h"
#include "utils/http/request_options.h"
#include "utils/stream/stream_event_readers.h"
#include "utils/stream/stream_network.h"

#include "utils/http/bounded_network_manager.h"
#include <QCoroTask>
#include <QObject>
#include <memory>

class StreamReply;

class Request : public QObject {
    Q_OBJECT
public:
    static Request& instance();
    // Tests: drop the instance (and its connections); the next instance() is a fresh client.
    static void resetForTests();

    // POST `data` as the JSON body (null: no body) to the base address + `path`.
    QCoro::Task<Response> post(QString path, Json data = nullptr, RequestOptions options = {});
    // GET with `params` (an object) as the query.
    QCoro::Task<Response> get(QString path, RequestOptions options = {}, Json params = Json::object());
    // POST a streamed request; the caller's headers stay and the authorization headers are added.
    // The returned reply (a child of `owner`) emits the body's events as `format` cuts them.
    StreamReply* postStream(
        const QString& path, RequestOptions options, const Json& data, StreamFormat format, QObject* owner);
    // GET "/workflow/v1/parameters" with exactly the caller's headers; the decoded body.
    QCoro::Task<Json> getWorkFlow(RequestOptions options, Json query);

    // `Authorization` and `open-id` from the login record (`Global::token`); each only when its
    // field is present; empty without a record.
    static HeaderList getAuthorizationHeader();
    static ErrorEntity createErrorEntity(const RequestFailure& failure);
    // An answer past NetworkLimits::answerBytes, refused as a bad answer.
    static RequestFailure tooLarge();

    QNetworkAccessManager& network() { return m_network; }
    // Requests and streamed answers sent and not yet over.
    int requestsRunning() const;

private:
    Request();

    enum class HeaderRule {
        Replace, // with a login record, the headers become exactly the authorization headers
        Merge, // the caller's headers, then the authorization headers (which win)
        Keep, // the caller's headers unchanged
    };
    struct Prepared {
        QNetworkRequest request;
        HeaderList headers;
        QByteArray body;
    };

    QCoro::Task<Response> send(
        QByteArray verb, QString path, Json data, Json params, RequestOptions options, HeaderRule rule);
    Prepared prepare(const QString& path, const Json& data, const Json& params, const HeaderList& callerHeaders,
        HeaderRule rule) const;
    // The error-handling step: logs, maps, reports once (notice or return to "/login").
    // `sentAuthorization` is the request's Authorization value: a 401 returns to "/login" only
    // while that login is still the current one and no sign-in is running.
    ErrorEntity handleError(const RequestFailure& failure, const QByteArray& sentAuthorization);

    friend class StreamReply;
    BoundedNetworkManager m_network;
    std::unique_ptr<StreamNetwork> m_streams; // made with the first streamed answer
};
