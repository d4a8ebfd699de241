// The HTTP client's failure value: the HTTP status (or -1 / -2 without a usable status) and the
// Chinese message shown to the user. Thrown by requests and API operations; caught by callers.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

class ErrorEntity : public std::exception {
public:
    ErrorEntity(int code, std::optional<QString> message);

    int code() const { return m_code; }
    const std::optional<QString>& message() const { return m_message; }
    // "Exception: code <code>, <message>", or "Exception" without a message.
    QString toString() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_code;
    std::optional<QString> m_message;
    QByteArray m_what;
};
