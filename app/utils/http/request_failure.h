// A failed request as the network layer reports it (its kind, the HTTP status when there was an
// answer, the layer's own description), before the client maps it to an ErrorEntity.
#pragma once

#include <QString>
#include <optional>

class QNetworkReply;

struct RequestFailure {
    enum class Kind {
        ConnectionTimeout,
        SendTimeout,
        ReceiveTimeout,
        BadCertificate,
        BadResponse, // the answer's status failed the check (200 to 299 pass)
        Cancel,
        ConnectionError,
        Unknown,
    };

    Kind kind = Kind::Unknown;
    std::optional<int> status; // the HTTP status of a bad answer, when there was one
    QString description;
    // The description is the client's own finding in Chinese (a bad or oversized answer) and is
    // shown as it is; the network layer's descriptions go to the log only.
    bool ownText = false;

    // A bad answer the client found itself, shown with `text`.
    static RequestFailure badAnswer(const QString& text) { return {Kind::BadResponse, std::nullopt, text, true}; }
    // The failure of a finished reply (its network error, or a status outside 200 to 299).
    static std::optional<RequestFailure> fromReply(const QNetworkReply& reply);
    // "<kind>: <description>", for the log.
    QString toString() const;
};
