// The web view program `tavrix-web-view`: the client starts it when a page first shows web
// content, so the web engine loads and starts in this process, never on the client's UI thread.
// It makes the views the client asks for on standard input (lines of protocol.h), each a
// frameless window that the client embeds in its own, and reports back on standard output. It
// ends when its input closes (the client quit or died).
#include "protocol.h"
#include "renderer.h"
#include "web_view.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QSocketNotifier>
#include <QWebEngineView>
#include <map>
#include <unistd.h>

namespace {

class WebViewProgram : public QObject {
public:
    WebViewProgram()
        : m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        m_output.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
        connect(&m_input, &QSocketNotifier::activated, this, &WebViewProgram::readInput);
    }

private:
    void readInput()
    {
        char chunk[4096];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) { // the client has gone
            m_input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        m_pending.append(chunk, count);
        for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray text = m_pending.left(end);
            m_pending.remove(0, end + 1);
            if (const auto line = web_view_protocol::parse(text))
                take(*line);
        }
    }

    void take(const web_view_protocol::Line& line)
    {
        if (line.command == "open") {
            open(line.view);
            return;
        }
        QWebEngineView* view = m_views.count(line.view) ? m_views.at(line.view).data() : nullptr;
        if (!view)
            return;
        if (line.command == "show") {
            view->show();
        } else if (line.command == "size" && line.fields.size() == 2) {
            view->resize(qMax(1, line.fields[0].toInt()), qMax(1, line.fields[1].toInt()));
        } else if (line.command == "load" && line.fields.size() == 1) {
            view->setUrl(QUrl::fromEncoded(line.fields[0], QUrl::StrictMode));
        } else if (line.command == "close") {
            m_views.erase(line.view);
            delete view;
        }
    }

    void open(quint64 id)
    {
        if (m_views.count(id))
            return;
        auto* view = static_cast<QWebEngineView*>(tavrix_web_view_create(nullptr));
        view->setWindowFlag(Qt::FramelessWindowHint);
        view->setAttribute(Qt::WA_ShowWithoutActivating);
        m_views.emplace(id, view);
        connect(view, &QWebEngineView::urlChanged, this,
            [this, id](const QUrl& url) { send("url", id, {web_view_protocol::address(url)}); });
        connect(
            view, &QWebEngineView::loadFinished, this, [this, id](bool ok) { send("loaded", id, {ok ? "1" : "0"}); });
        send("window", id, {QByteArray::number(view->winId())});
    }

    void send(const QByteArray& command, quint64 view, const QList<QByteArray>& fields)
    {
        m_output.write(web_view_protocol::line(command, view, fields));
    }

    QSocketNotifier m_input;
    QFile m_output;
    QByteArray m_pending;
    std::map<quint64, QPointer<QWebEngineView>> m_views;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // The client maps a view's window when it embeds it, before the view is shown here; Qt's xcb
    // layer, which takes the window for a top-level one of its own, calls that an internal error.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb.warning=false"));
    if (!web_view_renderer::drawsOnGraphicsCard())
        tavrix_web_view_draw_in_software();
    WebViewProgram program;
    return application.exec();
}
