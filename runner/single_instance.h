// One running instance per user session: the first start holds a lock file and listens on a
// local socket in the user's runtime folder; a later start asks it, over that socket, to come
// to the front, and gives up. Owned by the runner's main.
#pragma once

#include <QLockFile>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>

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

    // The user's runtime folder (XDG_RUNTIME_DIR); without one, privateFolderIn(the temp folder).
    // Nothing, with the reason in `problem`, when no folder is safe to use.
    static std::optional<QString> defaultFolder(QString* problem = nullptr);
    // "<root>/tavrix-<numeric user id>", created 0700 when missing; used only while it is a real
    // folder (no link) of this user with mode 0700, since anyone may create names in `root`.
    static std::optional<QString> privateFolderIn(const QString& root, QString* problem = nullptr);

signals:
    // A later start asked this instance to come to the front.
    void activationRequested();

private:
    bool listen();
    bool askFirstToComeForward(std::chrono::milliseconds patience);

    QString m_socketPath;
    QString m_lockPath;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
