#include "components/chat/answer_body.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/code_card.h"
#include "components/chat/read_only_browser.h"
#include "components/markdown_editor/safe_link.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <spdlog/spdlog.h>

namespace {

// Qt lays a paragraph out whole, each time it grows: a plain text's paragraph is shown in parts of
// at most this many characters, so that a long or growing one costs what it adds.
constexpr qsizetype kPlainParagraphLimit = 4096;

// A document this long takes a noticeable time to lay out (about 0.1 s for a million bytes of
// answer, several times that on a busy machine). While the window is being resized it keeps its
// layout and its height; it is laid out at its new width once the resizing has paused for
// AnswerBody::kSettle.
constexpr int kDeferredLayoutCharacters = 50'000;

// `text` with a paragraph break wherever a paragraph would pass the limit; `run` is the length of
// the paragraph it continues.
QString brokenForLayout(const QString& text, qsizetype run)
{
    QString out;
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n') {
            run = 0;
        } else if (++run > kPlainParagraphLimit) {
            out.append(QStringView(text).sliced(from, i - from)).append(u'\n');
            from = i;
            run = 1;
        }
    }
    if (from == 0)
        return text;
    return out.append(QStringView(text).sliced(from));
}

} // namespace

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
    connect(m_settle.get(), &OneShotTimer::timeout, this, [this] {
        layOutAt(viewport()->width());
        updateGeometry();
        // The new height goes up through the layouts above before the next frame, which would
        // otherwise show the text at its new width in the old height (the end of a list kept at
        // its end out of the view for a frame). Each layout asks the one above it by a posted
        // request: taken here widget by widget, upwards.
        for (QWidget* widget = this; widget; widget = widget->parentWidget())
            QCoreApplication::sendPostedEvents(widget, QEvent::LayoutRequest);
    });
    // The body lays its document out at a width it sets itself, and only when that width changes:
    // QTextEdit would lay the whole document out again on every call, even at the same width.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setLineWrapColumnOrWidth(std::max(1, viewport()->width()));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        if (!m_asked)
            updateGeometry();
    });
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &AnswerBody::onAnchor);
    connect(this, &QTextEdit::selectionChanged, this, [this] { emit selectionTextChanged(selectedText()); });
}

// Answers read in the interface's font, not the document preview's serif, and in the dark theme
// in its text colour (the cards they stand on are dark there).
MarkdownStyle AnswerBody::answerStyle(const QFont& font)
{
    MarkdownStyle style;
    style.fontFamily = font.family();
    if (const ThemeData& theme = currentTheme(); theme.dark)
        style.text = theme.colorScheme.onSurface;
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
    const QByteArray utf8 = markdown.toUtf8();
    setAnswer(std::string_view(utf8.constData(), size_t(utf8.size())));
}

void AnswerBody::setAnswer(std::string_view markdownUtf8)
{
    const bool extends = m_rendered && markdownUtf8.starts_with(m_source);
    if (extends && markdownUtf8.size() == m_source.size())
        return;
    if (extends) {
        const std::string_view piece = markdownUtf8.substr(m_source.size());
        const QString text = QString::fromUtf8(piece.data(), qsizetype(piece.size()));
        if (m_plain) {
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.insertText(brokenForLayout(text, end.block().length() - 1));
        } else {
            m_document.append(text);
        }
        m_source.append(piece);
    } else {
        m_source.assign(markdownUtf8);
        const QString text = QString::fromUtf8(m_source.data(), qsizetype(m_source.size()));
        if (m_plain)
            document()->setPlainText(brokenForLayout(text, 0));
        else
            m_document.setMarkdown(text);
    }
    m_rendered = true;
    rendered();
}

void AnswerBody::rendered()
{
    m_blocks.resize(size_t(m_document.codeBlockCount()));
    if (!m_host)
        return;
    const auto last
        = std::find_if(m_blocks.rbegin(), m_blocks.rend(), [](const auto& block) { return !block.is_null(); });
    if (last == m_blocks.rend())
        return;
    spdlog::debug("代码元素：{}", last->value("content", std::string()));
    m_host->codeCardBuilt(*last, m_index);
}

std::vector<Json> AnswerBody::codes() const
{
    std::vector<Json> cards;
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

int AnswerBody::shownHeight() const
{
    return int(std::ceil(document()->size().height())) + frameWidth() * 2 + 2;
}

void AnswerBody::layOutAt(int textWidth)
{
    textWidth = std::max(1, textWidth);
    if (lineWrapColumnOrWidth() != textWidth)
        setLineWrapColumnOrWidth(textWidth);
}

bool AnswerBody::defersLayout(int textWidth) const
{
    return m_placed && std::max(1, textWidth) != lineWrapColumnOrWidth()
        && document()->characterCount() >= kDeferredLayoutCharacters;
}

// A layout asks the height for the width it is about to give the body: the document is laid out
// at that width and stays so, and the resize that follows lays out nothing more. A long body that
// waits to settle keeps the height of its layout, so that its text still reaches its bottom edge
// (an estimate left a blank there, at the end of a list kept at its end).
int AnswerBody::heightForWidth(int width) const
{
    const int textWidth = width - frameWidth() * 2;
    if (defersLayout(textWidth))
        return shownHeight();
    auto* self = const_cast<AnswerBody*>(this);
    self->m_asked = true;
    self->layOutAt(textWidth);
    self->m_asked = false;
    return shownHeight();
}

void AnswerBody::resizeEvent(QResizeEvent* event)
{
    if (defersLayout(viewport()->width()))
        m_settle->start(kSettle);
    else
        layOutAt(viewport()->width());
    m_placed = true;
    QTextBrowser::resizeEvent(event);
}

QSize AnswerBody::sizeHint() const
{
    return {QTextBrowser::sizeHint().width(), shownHeight()};
}

QSize AnswerBody::minimumSizeHint() const
{
    return {60, 0};
}
