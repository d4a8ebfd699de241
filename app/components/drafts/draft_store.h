#pragma once
// Where one conversation's draft (the text typed in its composer and not sent) is kept between
// openings and across a restart: the store the chat keeps its local data in. Owned by the
// ComposerDraft of the conversation's composer.
#include <QCoroTask>
#include <QString>

class DraftStore {
public:
    virtual ~DraftStore() = default;

    virtual QCoro::Task<QString> read() = 0;
    // Keeps `text` (empty: forgets the draft). A write that goes on after the call holds a
    // PendingWrites::Guard, so closing the window waits for it.
    virtual void write(const QString& text) = 0;
};
