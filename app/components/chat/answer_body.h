// One read-only Markdown body of an answer (or an expert's pane): code blocks of program code
// become cards linking to "sandbox:<n>", other code a plain box; links open only through SafeLink;
// the selection is reported as plain text and Ctrl+C / Meta+C copy it. The body keeps the card
// codes of its last rendering; what a card does belongs to its CodeCardHost. Owned by its card.
#pragma once

#include "components/text_preview/markdown_document_builder.h"

#include "utils/json_qt.h"
#include <QTextBrowser>
#include <vector>

// The page side of the code cards: told of every card built and of every tap.
class CodeCardHost {
public:
    virtual ~CodeCardHost() = default;
    // A card of message `index` was built (on every rendering).
    virtual void codeCardBuilt(const nlohmann::ordered_json& code, int index) = 0;
    virtual void codeCardTapped(const nlohmann::ordered_json& code) = 0;
};

class AnswerBody : public QTextBrowser {
    Q_OBJECT
public:
    // `host` may be null: cards are then drawn but do nothing.
    AnswerBody(int index, CodeCardHost* host, QWidget* parent = nullptr);

    // Every code element becomes a card, inline code and code of no program language too (the
    // chat panels); set before the first answer.
    void setAllCodeTiles(bool all) { m_allCodeTiles = all; }
    // Renders `markdown`; an unchanged text is not rendered again.
    void setAnswer(const QString& markdown);
    const QString& answer() const { return m_markdown; }
    const std::vector<nlohmann::ordered_json>& codes() const { return m_codes; }
    // The selected text with paragraph separators as "\n"; empty without a selection.
    QString selectedText() const;
    // The code block writer this body uses (the expert full view installs it too).
    MarkdownDocumentBuilder::CodeBlockBuilder codeBlockBuilder();
    static MarkdownStyle answerStyle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The selection changed; `text` is empty when nothing is selected.
    void selectionTextChanged(const QString& text);
    void tapped();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onAnchor(const QUrl& url);
    // Keeps `code`, tells the host it was built; its card number.
    int noteCard(nlohmann::ordered_json code);
    void fitHeight();

    int m_index;
    CodeCardHost* m_host;
    QString m_markdown;
    bool m_rendered = false;
    bool m_allCodeTiles = false;
    std::vector<nlohmann::ordered_json> m_codes;
};
