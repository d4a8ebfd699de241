/*
 * Loads a stored draft once and then writes changes back after a delay, with m_changed deciding
 * whether a late read may still be shown.
 */
#include "components/drafts/composer_draft.h"

#include <QPointer>

ComposerDraft::ComposerDraft(
    std::unique_ptr<DraftStore> store, std::function<void(const QString&)> show, QObject* parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_write(kWriteDelay, this)
{
    load(std::move(show));
}

ComposerDraft::~ComposerDraft()
{
    // Flushed here, while m_written, which the pending callback assigns, still exists; it is
    // destroyed before m_write.
    m_write.flush();
}

QCoro::Task<void> ComposerDraft::load(std::function<void(const QString&)> show)
{
    QPointer self(this);
    // This copy keeps the store alive if the composer goes during the read.
    const std::shared_ptr<DraftStore> store = m_store;
    QString text;
    try {
        text = co_await store->read();
    } catch (const std::exception&) { // no draft to show: the composer stays as it is
        co_return;
    }
    if (!self || m_changed)
        co_return;
    m_written = text;
    if (!text.isEmpty())
        show(text);
}

void ComposerDraft::changed(const QString& text)
{
    m_changed = true;
    // Text back at the stored draft needs no write, so the waiting one is dropped.
    if (text == m_written) {
        m_write.cancel();
        return;
    }
    m_write.call([this, text] {
        m_written = text;
        m_store->write(text);
    });
}
