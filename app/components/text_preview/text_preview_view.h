// Shows one expert's answer of a multi-expert reply in full: header with the expert's name and a
// close button, the thinking text, and the answer as Markdown. Follows the socket-delivered reply
// events of its conversation and keeps the newest text in view until the user scrolls. Owned by
// the dialog that shows it.
#pragma once

#include "components/text_preview/markdown_document_builder.h"

#include "utils/json.h"
#include <QWidget>
#include <optional>

struct BusModel;

class QLabel;
class QScrollArea;
class QTextBrowser;
class QVariantAnimation;
class Throttle;

class TextPreviewView : public QWidget {
    Q_OBJECT
public:
    TextPreviewView(const Json& message, int messageIndex, const QString& matchId,
        const std::optional<QString>& reportTaskId = std::nullopt, QWidget* parent = nullptr);

    const Json& shownMessage() const { return m_message; }
    bool userScrolled() const { return m_userScrolled; }
    QString title() const;
    QTextBrowser* answerView() const { return m_answer; }
    QScrollArea* body() const { return m_body; }

    // Opens the view as the dialog "expertFullView", 720 wide and 0.6 of the window high; its close
    // goes back.
    static void openDialog(
        const Json& message, int messageIndex, const QString& matchId, const std::optional<QString>& reportTaskId);
    // Fenced code in the answer; the AI workspace installs its own.
    static void setCodeBlockBuilder(MarkdownDocumentBuilder::CodeBlockBuilder builder, int messageIndex);
    // Opens a tapped link; by default http and https links with the system's handler.
    static void setLinkHandler(std::function<void(const QString&)> handler);

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One message of the application event bus (name and data of a bus record).
    void onEventBus(const BusModel& message);
    void render();
    void scrollToBottom2();

    Json m_message;
    int m_messageIndex;
    QString m_matchId;
    std::optional<QString> m_reportTaskId;
    bool m_userScrolled = false;
    QLabel* m_title = nullptr;
    QLabel* m_think = nullptr;
    QTextBrowser* m_answer = nullptr;
    QScrollArea* m_body = nullptr;
    Throttle* m_scrollDelay; // from an answer's change to the scroll to its end
    QVariantAnimation* m_scroll = nullptr;
    int m_scrollFrom = 0;
};
