/*
 * Builds the two warning marks as widgets under the parent the caller passes, coloured from the
 * theme as it stands at that moment, and reads from a message's JSON why its answer was cut.
 */
#include "components/chat/failure_mark.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/text_button.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>

namespace failure_mark {

namespace {

QString markStyle()
{
    return QStringLiteral("color: %1;").arg(currentTheme().alertTextColor.name());
}

} // namespace

QWidget* unsent(std::function<void()> resend, QWidget* parent)
{
    auto* mark = new QWidget(parent);
    mark->setObjectName(QStringLiteral("unsentMark"));
    auto* row = new QHBoxLayout(mark);
    row->setContentsMargins(0, 0, 0, 0);
    auto* label = new PlainLabel(QStringLiteral("⚠ ") + kUnsentText, mark);
    label->setStyleSheet(markStyle());
    auto* again = new TextButton(kResendText, mark);
    again->setObjectName(QStringLiteral("resendQuestion"));
    // `mark` is the connection's context, so the callback, moved into the lambda, is dropped
    // together with the mark.
    QObject::connect(again, &QPushButton::clicked, mark, [resend = std::move(resend)] { resend(); });
    row->addWidget(label);
    row->addWidget(again);
    return mark;
}

QWidget* cut(const QString& reason, QWidget* parent)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside `reason` stays as
    // text.
    auto* label = new PlainLabel(QStringLiteral("⚠ %1：%2").arg(kCutText, reason), parent);
    label->setObjectName(QStringLiteral("answerCut"));
    label->setWordWrap(true);
    label->setStyleSheet(markStyle());
    return label;
}

QString cutReason(const Json& message)
{
    // A message that is no object yields its own end(), so the test below returns before `content`
    // is dereferenced.
    const auto content = message.is_object() ? message.find("content") : message.end();
    if (content == message.end() || !content->is_object())
        return {};
    const auto reason = content->find("cut");
    return reason != content->end() && reason->is_string() ? QString::fromStdString(reason->get<std::string>())
                                                           : QString();
}

} // namespace failure_mark
