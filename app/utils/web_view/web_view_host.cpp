/*
 * Runs a child process and talks to it in newline-ended lines over its standard input and output.
 * open() starts the process when none is held and numbers the view, send() writes a command, and
 * readOutput() cuts the output into lines and emits those that parse. A failed start and an exit
 * both lead to finish(), which lets go of the process so that the next open() starts another.
 */
#include "utils/web_view/web_view_host.h"

#include "utils/log/logger.h"
#include "web_view/protocol.h"

#include <QCoreApplication>
#include <QProcess>

WebViewHost& WebViewHost::instance()
{
    // The application object must exist by the first call: it becomes the parent and deletes the
    // host.
    static WebViewHost* host = new WebViewHost(QCoreApplication::instance());
    return *host;
}

WebViewHost::WebViewHost(QObject* parent)
    : QObject(parent)
{
}

// The program ends when its input closes, and its engine's processes with it.
WebViewHost::~WebViewHost()
{
    if (!m_process)
        return;
    // Cut first, or the exit awaited below would run finish() and emit ended() from a host being
    // destroyed.
    m_process->disconnect(this);
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(kEndWaitMs))
        m_process->kill();
}

quint64 WebViewHost::open()
{
    if (!m_process)
        start();
    // A start that fails at once has already run finish(); one that fails later is told through
    // ended(), after a number was given out.
    if (!m_process)
        return 0;
    // The count goes on over restarts, so a number from an ended process does not come back. The
    // first is 1, which leaves 0 for failure.
    const quint64 view = ++m_lastView;
    send("open", view);
    return view;
}

void WebViewHost::send(const QByteArray& command, quint64 view, const QList<QByteArray>& fields)
{
    if (m_process)
        m_process->write(web_view_protocol::line(command, view, fields));
}

qint64 WebViewHost::processId() const
{
    return m_process && m_process->state() == QProcess::Running ? m_process->processId() : 0;
}

// Started in the background: the client goes on while the program loads the engine.
void WebViewHost::start()
{
    m_process = new QProcess(this);
    // Half a line left by an earlier process must not join the first line of this one.
    m_pending.clear();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &WebViewHost::readOutput);
    connect(m_process, &QProcess::finished, this, &WebViewHost::finish);
    // QProcess emits no finished() when the start fails, so that case needs its own way to
    // finish().
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish();
    });
    m_process->start(QCoreApplication::applicationDirPath() + QStringLiteral("/tavrix-web-view"), QStringList());
}

void WebViewHost::readOutput()
{
    // Output comes in arbitrary pieces: of "ab\ncd", "ab" is parsed now and "cd" waits for its
    // newline.
    m_pending += m_process->readAllStandardOutput();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const auto line = web_view_protocol::parse(m_pending.left(end));
        m_pending.remove(0, end + 1);
        if (line)
            emit received(line->command, line->view, line->fields);
    }
}

void WebViewHost::finish()
{
    if (!m_process)
        return;
    logger::error(m_process->error() == QProcess::FailedToStart
            ? QStringLiteral("网页组件无法启动：") + m_process->errorString()
            : QStringLiteral("网页组件已退出，退出码 %1").arg(m_process->exitCode()));
    m_process->disconnect(this);
    // This runs inside a signal of the process, so deletion waits for the event loop. The pointer
    // is cleared before ended(), so a receiver may call open() at once.
    m_process->deleteLater();
    m_process = nullptr;
    emit ended();
}
