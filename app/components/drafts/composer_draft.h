#pragma once
// Keeps the draft of the conversation a composer is open on: shows it when the composer opens
// (unless the user typed first), takes each change, and writes it to the conversation's
// DraftStore a moment after the last one (a DelayedWrite: at once when the composer goes, the
// window closes or the user signs out). A send empties the composer and so the draft. Owned by
// the composer's page or controller, one per opened conversation.
#include "components/drafts/draft_store.h"
#include "utils/http/delayed_write.h"

#include <QObject>
#include <functional>
#include <memory>

class ComposerDraft : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kWriteDelay{300};

    // `show` puts the stored draft in the composer.
    ComposerDraft(
        std::unique_ptr<DraftStore> store, std::function<void(const QString&)> show, QObject* parent = nullptr);
    ~ComposerDraft() override;

    // The composer's text changed (by the user, a send or the page).
    void changed(const QString& text);

private:
    QCoro::Task<void> load(std::function<void(const QString&)> show);

    const std::shared_ptr<DraftStore> m_store; // a write under way may outlive the composer
    DelayedWrite m_write;
    QString m_written; // what the store holds
    bool m_changed = false;
};
