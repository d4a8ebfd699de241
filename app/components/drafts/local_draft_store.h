#pragma once
// A draft kept in the application's local store (LoacalStorage), under the signed-in account and
// the conversation's key, for chats whose local data live there (the AI workspace's sessions).
#include "components/drafts/draft_store.h"

class LocalDraftStore : public DraftStore {
public:
    explicit LocalDraftStore(const QString& conversation);

    QCoro::Task<QString> read() override;
    void write(const QString& text) override;

    // The store's key of the signed-in account's draft of `conversation`.
    static QString key(const QString& conversation);

private:
    const QString m_key;
};
