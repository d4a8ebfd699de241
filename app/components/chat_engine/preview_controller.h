// The preview pane's state of a chat: the code record shown (`sandboxData`), the tab (1.0 the
// server-rendered preview, 2.0 the code), the pane and the creations popup kept exclusive, and the
// embedded web view that loads the preview of stored code. Owned by its page controller.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class ChatEngine;

class PreviewController : public QObject {
    Q_OBJECT
public:
    static constexpr double kPreviewTab = 1.0;
    static constexpr double kCodeTab = 2.0;
    static constexpr double kOffScreen = -5000;

    explicit PreviewController(QObject* parent = nullptr);
    // Deletes the web view at once, wherever it is shown: a deferred deletion may never run once
    // the application's loop has ended, and a web page must go before the web engine's profile.
    ~PreviewController() override;

    Json sandboxData{{"content", ""}, {"type", "language-mermaid"}, {"mermaidContent", ""}};
    double codeOrPreview = kPreviewTab;
    bool showSandbox = false;
    bool showRightDrawer = false;
    double sandboxRight = kOffScreen; // off screen while start-up warms the web view
    QString previewUrl;
    Json codeList = Json::array(); // the session's creations
    QString sessionId; // whose creations the popup lists
    bool listsCreations = true; // opening the right drawer loads the session's creations
    // Set by a host too narrow for the pane beside its conversation: the pane would lie over the
    // reply, so a reply leaves it closed (a tap on a card opens it).
    bool paneCoversConversation = false;

    // A code piece of `engine`'s reply opens the code tab with it; the reply's end the preview tab.
    void followReplies(ChatEngine* engine);
    // A reply's code: the code tab, unless the pane would cover the conversation.
    void openForReply();

    // The web view, or nullptr when none could be made here (the pane then shows no preview).
    QWidget* webView() const { return m_webView; }

    // Start-up: makes the web view and loads the empty preview off screen once (nothing without
    // a web view), then brings the pane on screen.
    QCoro::Task<void> warmUp();
    QCoro::Task<void> showSandboxChange(bool show, double type = kPreviewTab);
    void showRightDrawerChange(bool show);
    QCoro::Task<void> codeOrPreviewChange(double tab);
    // Loads the server's rendering of `sandboxData` into the web view; failures end it silently.
    QCoro::Task<void> initPlatformState();
    QCoro::Task<void> getFileCodeList();

    // Stores `code` on the server; its uuid, 0 for a blank code or a refused request.
    static QCoro::Task<qint64> getUUID(QString code);
    // The preview address of a code of `type` stored under `uuid`; empty for other types.
    static QString previewAddress(const QString& type, qint64 uuid);

signals:
    void changed();

private:
    QPointer<QWidget> m_webView;
};
