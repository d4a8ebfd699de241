// The IM side's translated texts: the "zh_CN" and "en_US" tables, the current locale and the
// lookup of a key with "zh_CN" as the fallback. Process-wide state set by the application at start.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmora_common {

class TranslationService {
public:
    static constexpr const char* kFallbackLocale = "zh_CN";

    // Locale names of the tables, in the order they are supported: "zh_CN", "en_US".
    static QStringList supportedLocales();
    // The keys of a table in table order (empty for an unknown locale name).
    static QStringList keys(const QString& localeName);
    // The text of `key` in the named table, or nothing when the table lacks it.
    static std::optional<QString> text(const QString& localeName, const QString& key);

    // The device's locale as the platform reports it.
    static QLocale locale() { return QLocale::system(); }

    // Sets the current locale to the device's and follows the device's later changes.
    static void install();
    static void setCurrentLocale(std::optional<QLocale> locale);
    static std::optional<QLocale> currentLocale();

    // The text of `key` in the current language: exact locale, then the language's table, then
    // "zh_CN", then the key itself (also when no current locale is set).
    static QString tr(const QString& key);

    // Replaces each "%s" in turn with the next value; missing values leave "" behind.
    static QString fill(const QString& text, const QStringList& values);
};

} // namespace velmora_common
