/*
 * Measures and paints embeds that stand in the text as single object characters. The layout asks
 * intrinsicSize for the space and later calls drawObject with the resulting rectangle; both read
 * the embed out of the character format and use the same geometry helpers, so size and drawing
 * agree. Asking for the size of an image also starts its loading, and when the picture arrives the
 * document is marked dirty so that the real size and picture take effect.
 */
#include "components/markdown_editor/editor/embed_object_handler.h"

#include "components/markdown_editor/editor/text_formats.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>

namespace {

constexpr qreal kCellPadding = 8;
constexpr qreal kMinimumColumn = 40;
constexpr qreal kDefaultSide = 200;
const QColor kBorder(0xBD, 0xBD, 0xBD);

// The measured form of a table, worked out afresh for sizing and for each drawing so that it
// follows the current page width and font.
struct TableGeometry {
    std::vector<std::vector<QString>> rows;
    std::vector<qreal> columns;
    qreal rowHeight = 0;
    QSizeF size() const
    {
        qreal width = 0;
        for (const qreal column : columns)
            width += column;
        // The extra unit leaves room for the right and bottom border lines: two columns of 40 give
        // a width of 81.
        return {width + 1, rowHeight * qreal(rows.size()) + 1};
    }
};

qreal availableWidth(const QTextDocument* document)
{
    const qreal width = document->textWidth();
    // A text width that is not positive means the document does not wrap, so a large number stands
    // for no limit. Otherwise both margins and 4 more go off: width 400 with margin 4 leaves 388.
    return width > 0 ? width - 2 * document->documentMargin() - 4 : 10000;
}

// Columns as wide as their contents, as many as the first row has; squeezed to the page.
TableGeometry tableGeometry(const DocumentEmbed& embed, const QTextDocument* document)
{
    TableGeometry geometry;
    geometry.rows = embed.tableRows();
    const QFontMetricsF metrics(document->defaultFont());
    geometry.rowHeight = metrics.height() + 2 * kCellPadding;
    // Without rows there is no first row to take columns from, and the size comes out as 1 by 1.
    if (geometry.rows.empty())
        return geometry;
    geometry.columns.assign(geometry.rows.front().size(), kMinimumColumn);
    for (const auto& row : geometry.rows) {
        // Bounded by both sizes: cells beyond the first row's count are ignored, and short rows
        // leave the remaining columns as they are.
        for (size_t column = 0; column < std::min(row.size(), geometry.columns.size()); ++column)
            geometry.columns[column]
                = std::max(geometry.columns[column], metrics.horizontalAdvance(row[column]) + 2 * kCellPadding);
    }
    const qreal total = geometry.size().width();
    if (const qreal available = availableWidth(document); total > available) {
        for (auto& column : geometry.columns)
            column = std::max(kMinimumColumn / 2, column * available / total);
    }
    return geometry;
}

QSizeF imageSize(const DocumentEmbed& embed, const QImage& picture, const QTextDocument* document)
{
    const auto side = [&embed](const char* key) {
        const auto it = embed.data.find(key);
        // A missing or non-numeric side becomes 0, which below means that it is not set.
        return it != embed.data.end() && it->is_number() ? it->get<double>() : 0.0;
    };
    qreal width = side("width");
    qreal height = side("height");
    // Until a picture is there, a square stands in for its proportions, so a size derived from one
    // side can change once loading ends.
    const QSizeF natural = picture.isNull() ? QSizeF(kDefaultSide, kDefaultSide) : QSizeF(picture.size());
    if (width <= 0 && height <= 0)
        width = natural.width(), height = natural.height();
    else if (width <= 0)
        width = natural.width() * height / natural.height();
    else if (height <= 0)
        height = natural.height() * width / natural.width();
    // Too wide an image shrinks to the page with its proportions kept: 800 by 600 in 388 becomes
    // 388 by 291. Smaller ones are not enlarged.
    if (const qreal available = availableWidth(document); width > available) {
        height = height * available / width;
        width = available;
    }
    return {width, height};
}

QString source(const DocumentEmbed& embed)
{
    const auto it = embed.data.find("source");
    return it != embed.data.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

void drawTable(QPainter* painter, const QRectF& rect, const TableGeometry& geometry)
{
    painter->save();
    painter->setPen(kBorder);
    qreal y = rect.top();
    for (const auto& row : geometry.rows) {
        qreal x = rect.left();
        // Goes over the columns rather than the row's cells, so a short row still gets its empty
        // boxes.
        for (size_t column = 0; column < geometry.columns.size(); ++column) {
            const QRectF cell(x, y, geometry.columns[column], geometry.rowHeight);
            // Set again for each cell, because drawing the text changes the pen.
            painter->setPen(kBorder);
            painter->drawRect(cell);
            if (column < row.size()) {
                painter->setPen(QApplication::palette().color(QPalette::Text));
                const auto inner = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
                // Text is cut with an ellipsis to the inner width, as a squeezed column may be
                // narrower than its content.
                painter->drawText(inner, Qt::AlignVCenter | Qt::AlignLeft,
                    painter->fontMetrics().elidedText(row[column], Qt::ElideRight, int(inner.width())));
            }
            x += geometry.columns[column];
        }
        y += geometry.rowHeight;
    }
    painter->restore();
}

} // namespace

void EmbedObjectHandler::install(QTextDocument* document)
{
    // Reusing the child handler keeps its loaded pictures when install runs again; only the
    // registration is repeated, on the layout the document has now.
    auto* handler = document->findChild<EmbedObjectHandler*>(QString(), Qt::FindDirectChildrenOnly);
    if (!handler)
        handler = new EmbedObjectHandler(document);
    document->documentLayout()->registerHandler(TextFormats::kEmbedObjectType, handler);
}

EmbedObjectHandler::EmbedObjectHandler(QTextDocument* document)
    : QObject(document)
    , m_images(this)
{
    // The whole document is marked, since the signal carries an address and not the places where
    // it is used, and one address may occur several times.
    connect(&m_images, &EmbedImages::finished, document,
        [document] { document->markContentsDirty(0, document->characterCount()); });
}

QSizeF EmbedObjectHandler::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    const auto embed = TextFormats::embed(format);
    if (!embed)
        return {};
    if (embed->type == QLatin1String("table"))
        return tableGeometry(*embed, document).size();
    if (embed->type == QLatin1String("image")) {
        const auto address = source(*embed);
        // Called for its effect of starting the load. The result is not needed, because image()
        // gives a null picture until one is ready and imageSize copes with that.
        m_images.state(address);
        return imageSize(*embed, m_images.image(address), document);
    }
    return {};
}

void EmbedObjectHandler::drawObject(
    QPainter* painter, const QRectF& rect, QTextDocument* document, int, const QTextFormat& format)
{
    const auto embed = TextFormats::embed(format);
    if (!embed)
        return;
    if (embed->type == QLatin1String("table")) {
        drawTable(painter, rect, tableGeometry(*embed, document));
        return;
    }
    if (embed->type != QLatin1String("image"))
        return;
    const auto address = source(*embed);
    switch (m_images.state(address)) {
    case EmbedImages::State::Ready:
        painter->drawImage(rect, m_images.image(address));
        break;
    case EmbedImages::State::Loading: {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(QApplication::palette().color(QPalette::Highlight), 3));
        const QRectF ring(rect.center() - QPointF(12, 12), QSizeF(24, 24));
        // Qt counts arc angles in sixteenths of a degree. The arc starts at twelve o'clock and
        // runs 270 degrees clockwise, leaving the upper left quarter open.
        painter->drawArc(ring, 90 * 16, -270 * 16);
        painter->restore();
        break;
    }
    case EmbedImages::State::Failed: {
        const auto icon = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        painter->drawPixmap(QRectF(rect.center() - QPointF(12, 12), QSizeF(24, 24)).toRect(), icon.pixmap(24, 24));
        break;
    }
    }
}
