// The answer-source choice of a composer: the rule that keeps model, chip model, one expert and
// several experts exclusive, the expert picker's entries, and the per-session store under the
// local-storage keys "models", "models2" and "expertInfo". Functions over an AnswerSource value.
#pragma once

#include "components/chat_engine/chat_engine.h"

#include "utils/json.h"
#include <QString>

namespace answer_source {

inline const QString kNoExpert = QStringLiteral("-2");
inline const QString kSeveralExperts = QStringLiteral("-1");
inline const QString kSeveralExpertsName = QStringLiteral("多专家");

// Makes the source named by `key` ("model", "model2", "expert", "openExpert") the only one; any
// other key changes nothing.
void clearOther(AnswerSource& source, const QString& key);
// True while nothing is chosen (no model, chip model, expert or several experts): a default model
// that arrives later is applied only then, never over the user's choice.
bool isUnchosen(const AnswerSource& source);

// The picker's entries from the expert reply's `data.list`: "无专家", every expert with `value`
// (its id as text) and `label` (its name), then the "多专家" entry that holds the switch.
Json expertList(const Json& experts);

// Takes `value` as the expert: the picker shows the entry's name (empty without one), "多专家"
// for "-1" when no entry has it, else keeps its text.
void chooseExpert(AnswerSource& source, const Json& expertList, const QString& value);

// Stores the choice of `sessionId` under the three keys (each the JSON text of an object keyed by
// session id, read, updated and written back whole).
void saveLocal(const QString& sessionId, const AnswerSource& source);
// The choice stored for `sessionId`; empty fields where nothing is stored.
AnswerSource loadLocal(const QString& sessionId);

} // namespace answer_source
