/*
 * Keeps a draft under a key built once in the constructor, so a store stays with the account
 * signed in at that time; empty text removes the entry.
 */
#include "components/drafts/local_draft_store.h"

#include "global.h"
#include "utils/storage/loacal_storage.h"

LocalDraftStore::LocalDraftStore(const QString& conversation)
    : m_key(key(conversation))
{
}

QString LocalDraftStore::key(const QString& conversation)
{
    const QString account = Global::token ? Global::token->userId.value_or(QString()) : QString();
    // Without a user id the account part is empty: conversation "c1" gives "draft||c1".
    return QStringLiteral("draft|%1|%2").arg(account, conversation);
}

QCoro::Task<QString> LocalDraftStore::read()
{
    co_return LoacalStorage::instance().getString(m_key).value_or(QString());
}

void LocalDraftStore::write(const QString& text)
{
    if (text.isEmpty())
        LoacalStorage::instance().remove(m_key);
    else
        LoacalStorage::instance().setString(m_key, text);
}
