// The state of a workflow chat and how one event of the workflow service's stream changes it: a
// function of (state, event) alone, so a reply gives the same records however it arrives.
#pragma once

#include "components/workflow_chat/answer_merge.h"

#include "utils/json.h"
#include <QHash>
#include <QList>
#include <QString>

// One shown message: role "user" or "system"; id "1" for the user's (and greetings), "0" for the
// pending answer, else the service's message id.
struct WorkflowRecord {
    QString role;
    QString id;
    QString content;

    bool operator==(const WorkflowRecord&) const = default;
};

struct WorkflowState {
    QList<WorkflowRecord> messages;
    QString conversationId;
    bool isLoading = false;
    // A marked piece was taken during the current reply (see workflow_events::apply).
    bool markTaken = false;

    void append(WorkflowRecord record);
    void removeLast();
    void clear();
    // The first record with `id`, or -1; constant time however many records there are.
    int firstWithId(const QString& id) const;
    void rename(int index, const QString& id);

private:
    QHash<QString, int> m_firstIndex;
};

namespace workflow_events {

struct Effect {
    bool changed = false; // the records or the loading flag changed: refresh
    bool grewAnswer = false; // a non-empty piece was placed: refresh the list alone and scroll
    int index = -1; // the record the piece went to
    bool newRecord = false; // the piece started that record
    QString piece; // the piece placed
    bool endedLoading = false; // an "error" event cleared the loading flag
    bool marked = false; // the reply's first piece holding the mark was taken
    QString failure; // "响应处理错误: ..." when the event could not be applied (nothing changed)
};

struct Applied {
    WorkflowState state;
    Effect effect;
};

// Applies one decoded event ("message", "agent_message", "error"; others are ignored). A piece
// holding `pieceMark` (when not empty) is never shown: the first one of a reply removes the last
// record and reports `marked`; later ones change nothing but the conversation.
Applied apply(WorkflowState state, const Json& event, answer_merge::Placement placement, const QString& pieceMark = {});

} // namespace workflow_events
