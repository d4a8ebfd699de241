/*
 * Mirrors a page that another program shows: commands go out through WebViewHost with this view's
 * number, and the answers come back to take, which embeds the window and updates the address and
 * load state. The constructor opens the view; after the program has ended, the next setUrl opens
 * it again. While m_view is 0 no view is open and answers are ignored.
 */
#include "utils/web_view/hosted_web_view.h"

#include "utils/web_view/web_view_host.h"
#include "web_view/protocol.h"

#include <QWindow>

HostedWebView::HostedWebView(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, Qt::white);
    setPalette(ground);
    WebViewHost& host = WebViewHost::instance();
    connect(&host, &WebViewHost::received, this, &HostedWebView::take);
    connect(&host, &WebViewHost::ended, this, &HostedWebView::lose);
    open();
}

// The embedded window is taken out of sight before the program deletes it.
HostedWebView::~HostedWebView()
{
    if (m_container)
        m_container->hide();
    if (m_view)
        WebViewHost::instance().send("close", m_view);
}

void HostedWebView::setUrl(const QUrl& url)
{
    if (!m_view)
        open();
    m_url = url;
    m_loaded = false;
    WebViewHost::instance().send("load", m_view, {web_view_protocol::address(url)});
    emit urlChanged(m_url);
}

void HostedWebView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_container)
        m_container->setGeometry(rect());
    sendSize();
}

void HostedWebView::open()
{
    m_view = WebViewHost::instance().open();
    sendSize();
}

void HostedWebView::take(const QByteArray& command, quint64 view, const QList<QByteArray>& fields)
{
    // The host is shared, so its signal can carry answers meant for other views.
    if (!m_view || view != m_view || fields.size() != 1)
        return;
    if (command == "window") {
        bool number = false;
        const WId window = fields[0].toULongLong(&number);
        // A further window report is ignored while the first container exists.
        if (number && !m_container)
            embed(window);
    } else if (command == "url") {
        const QUrl url = QUrl::fromEncoded(fields[0], QUrl::StrictMode);
        // setUrl has already announced the address it asked for, so only a different one, such as
        // after a redirect, is signalled.
        if (url.isValid() && url != m_url) {
            m_url = url;
            emit urlChanged(m_url);
        }
    } else if (command == "loaded") {
        m_loaded = fields[0] == "1";
        emit loadFinished(m_loaded);
    }
}

void HostedWebView::embed(WId window)
{
    QWindow* foreign = QWindow::fromWinId(window);
    if (!foreign)
        return;
    m_container = QWidget::createWindowContainer(foreign, this);
    m_container->setObjectName(QStringLiteral("hostedWebViewWindow"));
    m_container->setGeometry(rect());
    m_container->show();
    WebViewHost::instance().send("show", m_view);
}

// The program has gone, and the window with it: the next address opens the view again.
void HostedWebView::lose()
{
    m_view = 0;
    m_loaded = false;
    // Deleting the container clears the QPointer, which lets take embed the window reported for
    // the next view.
    delete m_container.data();
}

void HostedWebView::sendSize()
{
    if (m_view)
        WebViewHost::instance().send("size", m_view, {QByteArray::number(width()), QByteArray::number(height())});
}
