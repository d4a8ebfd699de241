// Reads a multipart/form-data body into its parts, in the order sent. GMime does the MIME work.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace devserver {

struct FormPart {
    QString name;
    QString fileName; // set for file parts only
    bool isFile = false;
    QByteArray contentType; // empty when the part names none
    QByteArray content;
};

// The parts of `body`, or nothing when it is not a multipart body of that content type.
std::optional<QList<FormPart>> parseMultipartForm(const QByteArray& contentType, const QByteArray& body);

} // namespace devserver
