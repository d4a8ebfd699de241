#include "components/chat/answer_body.h"

#include "components/chat/code_card.h"
#include "components/chat/read_only_browser.h"
#include "components/markdown_editor/safe_link.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <iterator>
#include <spdlog/spdlog.h>

AnswerBody::AnswerBody(int index, CodeCardHost* host, QWidget* parent)
    : QTextBrowser(parent)
    , m_index(index)
    , m_host(host)
    , m_document(document(), answerStyle(font()),
          [this](QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style) {
              writeCodeBlock(cursor, language, code, style);
          })
{
    setUpReadOnlyBrowser(*this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &AnswerBody::onAnchor);
    connect(this, &QTextEdit::selectionChanged, this, [this] { emit selectionTextChanged(selectedText()); });
}

// Answers read in the interface's font, not the document preview's serif.
MarkdownStyle AnswerBody::answerStyle(const QFont& font)
{
    MarkdownStyle style;
    style.fontFamily = font.family();
    return style;
}

void AnswerBody::writeCodeBlock(
    QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style)
{
    // A relaid tail writes its blocks again from their first ordinal.
    const int n = m_document.codeBlockCount();
    m_blocks.resize(size_t(n));
    const QString tag = code_card::tagOf(language);
    if (!m_allCodeTiles && !code_card::isCard(tag)) {
        m_blocks.emplace_back();
        code_card::insertBox(cursor, code);
        return;
    }
    m_blocks.push_back(code_card::codeMap(language, code));
    code_card::insertCard(cursor, n, tag, style);
}

void AnswerBody::setAllCodeTiles(bool all)
{
    m_allCodeTiles = all;
    if (!all) {
        m_document.setInlineCodeBuilder({});
        return;
    }
    m_document.setInlineCodeBuilder([this](QTextCursor& cursor, const QString& code, const QTextCharFormat&) {
        const int n = m_document.codeBlockCount();
        m_blocks.resize(size_t(n));
        m_blocks.push_back(code_card::codeMap({}, code));
        code_card::insertInlineCard(cursor, n, code_card::tagOf({}));
    });
}

void AnswerBody::setAnswer(const QString& markdown)
{
    if (m_rendered && markdown == m_document.markdown())
        return;
    m_rendered = true;
    m_document.setMarkdown(markdown);
    m_blocks.resize(size_t(m_document.codeBlockCount()));
    fitHeight();
    if (!m_host)
        return;
    const auto last
        = std::find_if(m_blocks.rbegin(), m_blocks.rend(), [](const auto& block) { return !block.is_null(); });
    if (last == m_blocks.rend())
        return;
    spdlog::debug("代码元素：{}", last->value("content", std::string()));
    m_host->codeCardBuilt(*last, m_index);
}

std::vector<nlohmann::ordered_json> AnswerBody::codes() const
{
    std::vector<nlohmann::ordered_json> cards;
    std::copy_if(m_blocks.begin(), m_blocks.end(), std::back_inserter(cards),
        [](const auto& block) { return !block.is_null(); });
    return cards;
}

QString AnswerBody::selectedText() const
{
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void AnswerBody::onAnchor(const QUrl& url)
{
    const QString href = url.toString();
    const int n = code_card::cardNumber(href);
    if (n >= 0) {
        if (m_host && size_t(n) < m_blocks.size() && !m_blocks[size_t(n)].is_null())
            m_host->codeCardTapped(m_blocks[size_t(n)]);
        return;
    }
    if (!SafeLink::openable(href, SafeLink::Mailto::Allowed)) {
        spdlog::error("不能打开链接： {}", href.toStdString());
        return;
    }
    SafeLink::open(href, SafeLink::Mailto::Allowed);
}

void AnswerBody::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        const QString text = selectedText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

void AnswerBody::mousePressEvent(QMouseEvent* event)
{
    emit tapped();
    QTextBrowser::mousePressEvent(event);
}

void AnswerBody::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    fitHeight();
}

void AnswerBody::fitHeight()
{
    document()->setTextWidth(viewport()->width());
    const int height = int(document()->size().height()) + frameWidth() * 2 + 2;
    if (height != this->height())
        setFixedHeight(height);
    updateGeometry();
}

QSize AnswerBody::sizeHint() const
{
    return {QTextBrowser::sizeHint().width(), height()};
}

QSize AnswerBody::minimumSizeHint() const
{
    return {60, height()};
}
