/*
 * Builds the text once, after code and message are set, so what() can point into stored bytes.
 */
#include "utils/http/error_entity.h"

ErrorEntity::ErrorEntity(int code, std::optional<QString> message)
    : m_code(code)
    , m_message(std::move(message))
    , m_what(toString().toUtf8())
{
}

QString ErrorEntity::toString() const
{
    if (!m_message)
        return QStringLiteral("Exception");
    return QStringLiteral("Exception: code %1, %2").arg(m_code).arg(*m_message);
}
