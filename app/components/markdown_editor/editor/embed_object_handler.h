// Lays out and draws the table and image embeds of one editor document (object characters).
// A child of the document, registered on its layout.
#pragma once

#include "components/markdown_editor/editor/embed_images.h"

#include <QObject>
#include <QTextObjectInterface>

class QTextDocument;

class EmbedObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Registers on `document`'s layout (again after the layout changes).
    static void install(QTextDocument* document);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
        const QTextFormat& format) override;

private:
    explicit EmbedObjectHandler(QTextDocument* document);

    EmbedImages m_images;
};
