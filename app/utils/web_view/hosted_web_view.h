// A web view whose page lives in the web view program (WebViewHost): the program's window,
// embedded here, shows it, so the web engine neither loads nor runs in the client. Driven through
// its "url" property like the in-process view; white until the program's window is in place.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

class HostedWebView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadFinished)
public:
    explicit HostedWebView(QWidget* parent = nullptr);
    ~HostedWebView() override;

    // The address asked for, then the one the page shows as it moves.
    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url);
    // Whether the last load finished well.
    bool isLoaded() const { return m_loaded; }
    // The embedded window of the program (nullptr until the program reports it).
    QWidget* embedded() const { return m_container; }

signals:
    void urlChanged(const QUrl& url);
    void loadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void open();
    void take(const QByteArray& command, quint64 view, const QList<QByteArray>& fields);
    void embed(WId window);
    void lose();
    void sendSize();

    quint64 m_view = 0;
    QUrl m_url;
    bool m_loaded = false;
    QPointer<QWidget> m_container;
};
