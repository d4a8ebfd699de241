// The preview pane of a chat: the title of the shown code, the "预览" / "代码" tabs, the server's
// rendering of svg and mermaid code in the preview's web view (never HTML of our own), the code
// text, and the add / copy / save buttons. It reads and drives its PreviewController; a user's
// scroll of the code view stops following the end. Built by its page for each rebuild.
#pragma once

#include "components/chat_engine/knowledge_actions.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class PreviewController;
class QPlainTextEdit;
class ScrollFollower;

class Sandbox : public QWidget {
    Q_OBJECT
public:
    // What differs between the chats' panes.
    struct Settings {
        bool backArrow = true; // "‹" before the title opens the right drawer
        knowledge_actions::ActiveFlag activeFlag = knowledge_actions::ActiveFlag::Boolean; // of the add action
    };

    // `projectId` receives the code added to the knowledge base.
    Sandbox(PreviewController& preview, ScrollFollower& scroll, QString projectId, QWidget* parent = nullptr);
    Sandbox(PreviewController& preview, ScrollFollower& scroll, QString projectId, Settings settings,
        QWidget* parent = nullptr);
    ~Sandbox() override;

    // The extension of a code kind: svg, mmd for mermaid, txt for text; empty for anything else.
    static QString extensionOf(const QString& kind);
    // Saves `text` as a file of `kind` through FileDialogs' save dialog; true when it was written.
    static bool downloadSvg(const QString& text, const QString& kind);

    QPlainTextEdit* codeView() const { return m_code; }

private:
    void addToKnowledge();

    PreviewController& m_preview;
    ScrollFollower& m_scroll;
    QString m_projectId;
    Settings m_settings;
    QPlainTextEdit* m_code = nullptr;
    QPointer<QWidget> m_webView; // the preview controller's, which may delete it first
};
