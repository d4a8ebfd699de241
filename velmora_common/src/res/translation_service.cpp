/*
 * Looks up translated texts by key and keeps Qt in the same language. The tables are built once,
 * on first use; the current locale lives in one shared slot that tr() reads on every call.
 * setCurrentLocale() is the single place that writes the slot, and it then moves Qt's default
 * locale and Qt's translators to the table chosen for it. install() sets the first locale and adds
 * an event filter that repeats this when the system locale changes. It needs the application
 * object to exist for the translators and the filter.
 */
#include "res/translation_service.h"

#include "res/qt_text_gaps.h"
#include "res/translation_tables.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLibraryInfo>
#include <QObject>
#include <QTranslator>
#include <memory>
#include <utility>

namespace velmora_common {

namespace {

// `texts` serves the lookups; `order` keeps the keys in table order, which a QHash does not
// preserve.
struct Table {
    QStringList order;
    QHash<QString, QString> texts;
};

Table buildTable(std::span<const TranslationEntry> entries)
{
    Table table;
    table.order.reserve(qsizetype(entries.size()));
    table.texts.reserve(qsizetype(entries.size()));
    for (const auto& entry : entries) {
        const QString key = QString::fromUtf8(entry.key);
        table.order.append(key);
        // If a key occurs twice, the later text replaces the earlier one, while `order` lists the
        // key both times.
        table.texts.insert(key, QString::fromUtf8(entry.text));
    }
    return table;
}

// Built on first call and then read only. The locale names here must match supportedLocales(): a
// table missing there could be found by its exact name, but not through its language.
const QHash<QString, Table>& tables()
{
    static const QHash<QString, Table> all{
        {QStringLiteral("zh_CN"), buildTable(translation_tables::zhCN())},
        {QStringLiteral("en_US"), buildTable(translation_tables::enUS())},
    };
    return all;
}

// Empty until setCurrentLocale() stores a locale. Being a function-local static, it is ready
// however early it is first used.
std::optional<QLocale>& currentSlot()
{
    static std::optional<QLocale> current;
    return current;
}

// Keeps the current locale on the device's locale when the system reports a change.
class LocaleFollower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A filter on the application object sees the events of other objects too, so the receiver
        // is checked to react once per change. A locale set by hand through setCurrentLocale() is
        // replaced at this point.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
            TranslationService::setCurrentLocale(TranslationService::locale());
        // The event is passed on, so the application still handles the change itself.
        return false;
    }
};

// The locale of the table the texts come from: the current locale's, else its language's, else
// "zh_CN" (also when no current locale is set). The application's default locale follows it, so
// that calendars, numbers and dates speak the language of the texts.
QLocale tableLocale()
{
    const auto& current = currentSlot();
    const QString name = current ? current->name() : QString();
    const QStringList tables = TranslationService::supportedLocales();
    if (tables.contains(name))
        return QLocale(name);
    // The part before the underscore is the language: "en_GB" gives "en" and picks en_US, while
    // "fr_FR" matches no table and falls through to zh_CN.
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    for (const QString& table : tables) {
        if (!language.isEmpty() && table.section(QLatin1Char('_'), 0, 0) == language)
            return QLocale(table);
    }
    return QLocale(QString::fromLatin1(TranslationService::kFallbackLocale));
}

// Qt's own texts (the buttons of standard dialogs) in the table's language: Qt's catalogue
// (Debian's qt6-translations-l10n), and in Chinese the texts it lacks.
void followWithQtTexts(const QLocale& locale)
{
    static QTranslator* qtTexts = nullptr;
    static QTranslator* gaps = nullptr;
    // Translators are installed on the application object; without one, a later call has to do the
    // work.
    if (!QCoreApplication::instance())
        return;
    // The translators of the previous language go first, else they would pile up and go on
    // answering for texts the new ones lack. Resetting each pointer to null keeps a failed load
    // below from leaving a dangling one.
    for (QTranslator** installed : {&qtTexts, &gaps}) {
        if (*installed) {
            QCoreApplication::removeTranslator(*installed);
            delete std::exchange(*installed, nullptr);
        }
    }
    auto translator = std::make_unique<QTranslator>();
    // On failure the unique_ptr frees the translator and `qtTexts` stays null. The Chinese gap
    // texts are installed all the same.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qtTexts = translator.release();
        QCoreApplication::installTranslator(qtTexts);
    }
    if (locale.language() == QLocale::Chinese) {
        // Installed last and therefore asked first, as Qt searches the newest translator first. It
        // returns null for texts outside its list, and the search goes on to Qt's catalogue.
        gaps = new QtTextGaps;
        QCoreApplication::installTranslator(gaps);
    }
}

} // namespace

QStringList TranslationService::supportedLocales()
{
    // The order counts: where a locale matches by language only, the first table of that language
    // is taken.
    return {QStringLiteral("zh_CN"), QStringLiteral("en_US")};
}

QStringList TranslationService::keys(const QString& localeName)
{
    const auto it = tables().constFind(localeName);
    // An unknown locale gives an empty list.
    return it == tables().constEnd() ? QStringList() : it->order;
}

// Exact match only, with no fallback. The optional tells a missing text from an empty one, so tr()
// accepts an empty translation as found.
std::optional<QString> TranslationService::text(const QString& localeName, const QString& key)
{
    const auto table = tables().constFind(localeName);
    if (table == tables().constEnd())
        return std::nullopt;
    const auto found = table->texts.constFind(key);
    if (found == table->texts.constEnd())
        return std::nullopt;
    return *found;
}

void TranslationService::install()
{
    setCurrentLocale(locale());
    static LocaleFollower* follower = nullptr;
    // The static pointer keeps repeated calls from adding a second filter. If no application
    // exists yet, a later call can still add it. The application is the follower's parent and
    // deletes it.
    if (!follower && QCoreApplication::instance()) {
        follower = new LocaleFollower(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(follower);
    }
}

void TranslationService::setCurrentLocale(std::optional<QLocale> locale)
{
    // The slot must be written first, because tableLocale() reads it in both calls below.
    currentSlot() = std::move(locale);
    QLocale::setDefault(tableLocale());
    followWithQtTexts(tableLocale());
}

std::optional<QLocale> TranslationService::currentLocale()
{
    return currentSlot();
}

QString TranslationService::tr(const QString& key)
{
    const auto& current = currentSlot();
    // Without a current locale the key is returned before any table is tried, the fallback table
    // included.
    if (!current)
        return key;
    const QString name = current->name();
    if (auto found = text(name, key))
        return *found;
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    // Reached when the exact table does not exist or lacks the key: "en_GB" finds its texts in
    // en_US.
    for (const QString& tableName : supportedLocales()) {
        if (tableName.section(QLatin1Char('_'), 0, 0) == language) {
            if (auto found = text(tableName, key))
                return *found;
        }
    }
    // A key that en_US lacks is still shown in Chinese if zh_CN has it; only a key missing there
    // too is shown as itself.
    if (auto found = text(QString::fromLatin1(kFallbackLocale), key))
        return *found;
    return key;
}

QString TranslationService::fill(const QString& text, const QStringList& values)
{
    static const QString placeholder = QStringLiteral("%s");
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    qsizetype next = 0;
    // `from` is the end of the last placeholder in the original text. For "%s and %s" the matches
    // are at 0 and 7, and the second round copies the 5 characters from 2, " and ". As the search
    // runs over `text` and not `result`, a "%s" inside a value is left as it is.
    for (qsizetype at = text.indexOf(placeholder); at >= 0; at = text.indexOf(placeholder, from)) {
        result += QStringView(text).mid(from, at - from);
        // Too few values leave the remaining placeholders empty: "%s and %s" with only "A" gives
        // "A and ".
        if (next < values.size())
            result += values.at(next);
        ++next;
        from = at + placeholder.size();
    }
    // Copies what follows the last placeholder, or the whole text if there was none.
    result += QStringView(text).mid(from);
    return result;
}

} // namespace velmora_common
