/*
 * Sorts people into lettered sections for an indexed list. sectionFriends() asks sectionLetter()
 * for each person's key, which romanises the first character through one shared ICU
 * transliterator, then sorts within the sections and puts the titles in order.
 */
#include "pages/member_list/pinyin_sections.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

namespace {

// Chinese characters to toneless Latin syllables; made once, on first use.
icu::Transliterator* toLatin()
{
    // A failed creation is kept as null and not tried again; Chinese names then land under "#",
    // while plain Latin ones still get their letter.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return transliterator.get();
}

} // namespace

QString sectionLetter(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("#");
    // A character outside the basic plane takes two UTF-16 units, and half a pair could not be
    // converted.
    QString first = name.left(name.at(0).isHighSurrogate() ? 2 : 1);
    if (icu::Transliterator* transliterator = toLatin()) {
        const QByteArray utf8 = first.toUtf8();
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.constData(), int(utf8.size())));
        transliterator->transliterate(text);
        std::string latin;
        text.toUTF8String(latin);
        first = QString::fromStdString(latin);
    }
    // "张" has become "zhang" here, giving "Z"; an empty result gives a null QChar, which falls
    // outside A to Z and ends as "#".
    const QChar letter = first.isEmpty() ? QChar() : first.at(0).toUpper();
    return letter >= QLatin1Char('A') && letter <= QLatin1Char('Z') ? QString(letter) : QStringLiteral("#");
}

FriendSections sectionFriends(const QList<FriendInfo>& people)
{
    FriendSections sections;
    for (const FriendInfo& person : people) {
        // The user id stands in only for an absent nickname; one that is present but empty goes to
        // "#".
        const QString name = person.nickname.value_or(person.userID.value_or(QString()));
        sections.sectionMap[sectionLetter(name)].append(person);
    }
    for (auto& section : sections.sectionMap)
        std::stable_sort(section.begin(), section.end(), [](const FriendInfo& a, const FriendInfo& b) {
            return a.nickname.value_or(QString()) < b.nickname.value_or(QString());
        });
    sections.sectionTitles = sections.sectionMap.keys(); // QMap keeps them sorted
    // "#" sorts before the letters, so "#", "A", "Z" becomes "A", "Z", "#". Without such a section
    // nothing is added.
    if (sections.sectionTitles.removeOne(QStringLiteral("#")))
        sections.sectionTitles.append(QStringLiteral("#"));
    return sections;
}
