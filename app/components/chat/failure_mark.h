// The marks of an exchange that did not come through, shared by every chat's cards: under a
// question whose send failed, "发送失败" with "重新发送" (one press asks the same text again);
// under an answer cut midway, "回答不完整" with what cut it. Owned by the card they are put in.
#pragma once

#include "utils/json.h"
#include <QString>
#include <QWidget>
#include <functional>

namespace failure_mark {

inline const QString kUnsentText = QStringLiteral("发送失败");
inline const QString kResendText = QStringLiteral("重新发送");
inline const QString kCutText = QStringLiteral("回答不完整");

// "发送失败  重新发送"; the button ("resendQuestion") calls `resend`.
QWidget* unsent(std::function<void()> resend, QWidget* parent);
// "回答不完整：<reason>" ("answerCut").
QWidget* cut(const QString& reason, QWidget* parent);
// What cut the answer (its content's "cut"); empty for a whole answer.
QString cutReason(const Json& message);

} // namespace failure_mark
