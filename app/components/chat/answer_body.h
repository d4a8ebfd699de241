// One read-only Markdown body of an answer (or an expert's pane): code blocks of program code
// become cards linking to "sandbox:<n>", other code a plain box; links open only through SafeLink;
// the selection is reported as plain text and Ctrl+C / Meta+C copy it. A growing answer renders
// only what is new and re-lays only its open tail block. Its height follows its width
// (heightForWidth), never its own resize; a long body takes a new width once the resizing settles
// (keeping its layout and height meanwhile). The body keeps the code blocks of its document; what a
// card does belongs to its CodeCardHost. Owned by its card.
#pragma once

#include "components/text_preview/incremental_markdown_document.h"

#include "framework/one_shot_timer.h"
#include "utils/json_qt.h"
#include <QTextBrowser>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The page side of the code cards: told of every card built and of every tap.
class CodeCardHost {
public:
    virtual ~CodeCardHost() = default;
    // After every rendering of message `index` that holds cards: its last card.
    virtual void codeCardBuilt(const Json& code, int index) = 0;
    virtual void codeCardTapped(const Json& code) = 0;
};

class AnswerBody : public QTextBrowser {
    Q_OBJECT
public:
    // A long body is laid out at a new width once the resizing has paused this long.
    static constexpr std::chrono::milliseconds kSettle{150};

    // `host` may be null: cards are then drawn but do nothing.
    AnswerBody(int index, CodeCardHost* host, QWidget* parent = nullptr);

    // Every code element becomes a card, inline code and code of no program language too (the
    // chat panels); set before the first answer.
    void setAllCodeTiles(bool all);
    // Shows answers as plain text, every character as it stands (no Markdown), a paragraph of
    // more than 4,096 characters in parts of that length; set before the first answer.
    void setPlainAnswers(bool plain) { m_plain = plain; }
    // Renders `markdown`; an unchanged text is not rendered again, and a text that extends the
    // one shown renders only what it adds.
    void setAnswer(const QString& markdown);
    void setAnswer(std::string_view markdownUtf8);
    CodeCardHost* host() const { return m_host; }
    // The Markdown shown (empty for plain answers).
    const QString& answer() const { return m_document.markdown(); }
    // The text shown, as UTF-8.
    const std::string& answerUtf8() const { return m_source; }
    // The code maps of the body's cards, in order.
    std::vector<Json> codes() const;
    // The selected text with paragraph separators as "\n"; empty without a selection.
    QString selectedText() const;
    // The Markdown style of an answer drawn in `font` (the body's own).
    static MarkdownStyle answerStyle(const QFont& font);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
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
    void rendered();
    // The body's height with its document laid out as it is.
    int shownHeight() const;
    // Lays the document out at `textWidth` unless it is laid out so already.
    void layOutAt(int textWidth);
    // Whether a new width waits for the resizing to settle: a long document that has been shown.
    bool defersLayout(int textWidth) const;
    void writeCodeBlock(QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style);

    int m_index;
    CodeCardHost* m_host;
    // One entry per code block of the document: the card's code map, null for a plain box.
    std::vector<Json> m_blocks;
    bool m_rendered = false;
    bool m_allCodeTiles = false;
    bool m_plain = false;
    std::string m_source; // the text shown, as UTF-8
    IncrementalMarkdownDocument m_document;
    bool m_asked = false; // laying out at the width a layout asks about: no new layout request
    bool m_placed = false; // the body has had its size once
    // A long body's layout at its new width, once the resizing has settled.
    const std::unique_ptr<OneShotTimer> m_settle = OneShotTimer::create();
};
