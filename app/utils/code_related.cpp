/*
 * Normalises a language tag and looks it up in two fixed sets, one of names and one of extensions.
 */
#include "utils/code_related.h"

#include <QSet>

bool isCodeRelated(const QString& language)
{
    static const QSet<QString> names{"code", "mermaid", "svg", "javascript", "python", "java", "c", "cpp", "csharp",
        "php", "ruby", "golang", "swift", "kotlin", "lua", "typescript", "html", "css", "sql", "r", "rust", "scala"};
    static const QSet<QString> extensions{"js", "py", "java", "c", "h", "cpp", "hpp", "cs", "php", "rb", "go", "swift",
        "kt", "lua", "ts", "html", "css", "sql", "r", "rs", "scala"};
    // Entries are lower-case and without dots, so ".RS" becomes "rs" and matches; an empty tag
    // matches nothing.
    QString tag = language.toLower();
    tag.remove(QLatin1Char('.'));
    return names.contains(tag) || extensions.contains(tag);
}
