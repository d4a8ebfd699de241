/*
 * Generates the bodies of the named text getters from the key list and hands every lookup to
 * TranslationService. Nothing is cached here, so a getter follows a change of language from its
 * next call on.
 */
#include "res/str_res.h"

#include "res/translation_service.h"

namespace velmora_common {

// QStringLiteral builds the key at compile time, so each key in the list has to be a string
// literal.
#define STR_RES_DEFINE(name, key)                                                                                      \
    QString StrRes::name()                                                                                             \
    {                                                                                                                  \
        return TranslationService::tr(QStringLiteral(key));                                                            \
    }
// Expands the same list as the class declaration, which keeps declarations and definitions in
// step.
STR_RES_KEYS(STR_RES_DEFINE)
#undef STR_RES_DEFINE

QString StrRes::byKey(const QString& key)
{
    // A key without a text comes back unchanged.
    return TranslationService::tr(key);
}

QString StrRes::fill(const QString& text, const QStringList& values)
{
    // Spare placeholders become empty and spare values are dropped.
    return TranslationService::fill(text, values);
}

} // namespace velmora_common
