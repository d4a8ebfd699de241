#include "extension/str_ext.h"

#include "widgets/image_view.h"
#include "widgets/text_view.h"

#include <QTextBoundaryFinder>

namespace velmora_common {

TextView* StrExt::toText(const QString& text)
{
    return new TextView(text);
}

ImageView* StrExt::toImage(const QString& name)
{
    return new ImageView(name);
}

namespace {
bool isRegionalIndicator(QStringView cluster)
{
    if (cluster.size() != 2)
        return false;
    const char32_t code = QChar::surrogateToUcs4(cluster.at(0), cluster.at(1));
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}
} // namespace

QString StrExt::fixAutoLines(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() * 2);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    bool openFlag = false; // the last cluster is the first half of a flag
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        const QStringView cluster = QStringView(text).mid(start, end - start);
        // Qt's segmentation splits a flag (a pair of regional indicators); keep the pair whole.
        const bool indicator = isRegionalIndicator(cluster);
        if (start > 0 && !(openFlag && indicator))
            result += QChar(0x200B);
        openFlag = indicator && !openFlag;
        result += cluster;
        start = end;
    }
    return result;
}

} // namespace velmora_common
