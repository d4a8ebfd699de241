#pragma once
// A draft kept with an IM conversation in the IM core's own store (its conversation record's
// draftText), read and written through the IM worker, which runs them in the order asked.
#include "components/drafts/draft_store.h"

#include <optional>

class ImDraftStore : public DraftStore {
public:
    // `sessionType` 1 one-to-one (`sourceID` the other user), 3 group (`sourceID` the group).
    ImDraftStore(QString conversationID, qint64 sessionType, QString sourceID, QString projectID);

    QCoro::Task<QString> read() override;
    void write(const QString& text) override;

private:
    const QString m_conversationID;
    const qint64 m_sessionType;
    const QString m_sourceID;
    const QString m_projectID;
};
