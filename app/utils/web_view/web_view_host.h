// The web view program (`tavrix-web-view`, beside the executable), which holds the pages of hosted
// web views: started on the first view and kept for the run, so the web engine never loads in the
// client. One per process, owned by the application object; views talk to it in the lines of
// platform/web_view/protocol.h.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>

class QProcess;

class WebViewHost : public QObject {
    Q_OBJECT
public:
    static WebViewHost& instance();
    ~WebViewHost() override;

    // A number for a new view, which the program makes (started first where it does not run); 0
    // when the program could not be started.
    quint64 open();
    void send(const QByteArray& command, quint64 view, const QList<QByteArray>& fields = {});
    // The program's process id, 0 when none runs.
    qint64 processId() const;

signals:
    void received(const QByteArray& command, quint64 view, const QList<QByteArray>& fields);
    // The program ended or could not start: its views are gone and must be opened again.
    void ended();

private:
    static constexpr int kEndWaitMs = 2000;

    explicit WebViewHost(QObject* parent);
    void start();
    void readOutput();
    void finish();

    QProcess* m_process = nullptr;
    QByteArray m_pending;
    quint64 m_lastView = 0;
};
