/*
 * Splits a message text into plain spans and mention spans whose tags are replaced by readable
 * names. One regular expression finds the candidates, and text between accepted mentions is
 * flushed as plain. Joined in order, the raw parts give back the source text.
 */
#include "widgets/chat/text/at_special_text.h"

#include "res/str_res.h"

#include <QRegularExpression>

namespace velmora_common {

const QStringList& bracketCodes()
{
    static const QStringList codes{QStringLiteral("[]")};
    return codes;
}

QString bracketCodePattern()
{
    QStringList escaped;
    // Escaping makes brackets match literally instead of opening a character class.
    for (const QString& code : bracketCodes())
        escaped.append(QRegularExpression::escape(code));
    return escaped.join(u'|');
}

QList<AtSpan> buildSpans(const QString& text, const QHash<QString, QString>& atNameMap)
{
    static const QRegularExpression tokens(
        QStringLiteral("((@\\d+\\s)|@AtAllTag |") + bracketCodePattern() + QStringLiteral(")"));
    QList<AtSpan> spans;
    qsizetype plainStart = 0;
    const auto flushPlain = [&](qsizetype end) {
        if (end > plainStart) {
            const QString piece = text.mid(plainStart, end - plainStart);
            // Neighbouring plain pieces read as one.
            if (!spans.isEmpty() && !spans.last().mention) {
                spans.last().shown += piece;
                spans.last().raw += piece;
            } else {
                spans.append({piece, piece, plainStart, false});
            }
        }
    };
    // With 12 mapped to Ann, "hi @12 ok" gives "hi " at 0, the mention "@Ann " with raw "@12 " at
    // 3, and "ok" at 7.
    for (auto it = tokens.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString token = match.captured(0);
        std::optional<QString> shown;
        if (!match.captured(2).isEmpty()) {
            const QString id = token.mid(1).trimmed();
            if (const auto name = atNameMap.constFind(id); name != atNameMap.constEnd())
                shown = u'@' + *name + u' ';
        } else if (token == QLatin1String("@AtAllTag ")) {
            shown = u'@' + StrRes::everyone() + u' ';
        }
        // An unknown id or a bracket code stays plain: plainStart does not move, so the next flush
        // includes it.
        if (!shown)
            continue;
        flushPlain(match.capturedStart());
        spans.append({*shown, token, match.capturedStart(), true});
        plainStart = match.capturedEnd();
    }
    flushPlain(text.size());
    return spans;
}

} // namespace velmora_common
