/*
 * Turns Qt's log output into a list of findings. install puts handle in Qt's path; handle prefixes
 * each message above info level with the step last set and keeps those isFault recognises, while
 * addFinding adds the program's own to the same list.
 */
#include "warning_watch.h"

#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace warning_watch {

namespace {

const char* g_program = "";
QString g_step;
QStringList g_findings;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Q_UNUSED(context);
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    const QString line = QStringLiteral("[%1] %2").arg(g_step, message);
    std::fprintf(stderr, "%s: qt: %s\n", g_program, qPrintable(line));
    if (isFault(message)) {
        g_findings.append(line);
        std::fprintf(stderr, "%s: FAULT: %s\n", g_program, qPrintable(line));
    }
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

void install(const char* program)
{
    // Kept as a pointer, so the text must live as long as messages may come.
    g_program = program;
    qInstallMessageHandler(handle);
}

void setStep(const QString& step)
{
    g_step = step;
}

bool isFault(const QString& message)
{
    // Whole words in either case: "nullptr" matches, "nullable" does not.
    static const QRegularExpression fault(QStringLiteral(R"(\b(null|nullptr|NULL|deleted|destroyed|dangling)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return message.contains(fault);
}

void addFinding(const QString& finding)
{
    const QString line = QStringLiteral("[%1] %2").arg(g_step, finding);
    g_findings.append(line);
    std::fprintf(stderr, "%s: FAULT: %s\n", g_program, qPrintable(line));
}

const QStringList& findings()
{
    return g_findings;
}

} // namespace warning_watch
