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

    // The failure of a finished reply (its network error, or a status outside 200 to 299).
    static std::optional<RequestFailure> fromReply(const QNetworkReply& reply);
    // "<kind>: <description>", for the log.
    QString toString() const;
};
