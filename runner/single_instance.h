// One running instance per user session: the first start holds a lock file and listens on a
// local socket in the user's runtime folder; a later start asks it, over that socket, to come
// to the front, and gives up. Owned by the runner's main.
#pragma once

#include <QLockFile>
#include <QObject>
#include <chrono>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `folder`: a folder only this user can use (the runtime folder).
    SingleInstance(const QString& folder, const QString& name);
    ~SingleInstance() override;

    // True when this is the first instance (now listening); false when another one runs and was
    // asked to come forward (or did not answer within `patience`).
    bool acquire(std::chrono::milliseconds patience = std::chrono::milliseconds(3000));

    // The user's runtime folder (XDG_RUNTIME_DIR), else a private folder under the temp folder.
    static QString defaultFolder();

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    bool listen();
    bool askFirstToComeForward(std::chrono::milliseconds patience);

    QString m_socketPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
