#include "components/chat/answer_body.h"

#include "components/chat/code_card.h"
#include "components/markdown_editor/safe_link.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <spdlog/spdlog.h>

AnswerBody::AnswerBody(int index, CodeCardHost* host, QWidget* parent)
    : QTextBrowser(parent)
    , m_index(index)
    , m_host(host)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setContextMenuPolicy(Qt::NoContextMenu);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    connect(this, &QTextBrowser::anchorClicked, this, &AnswerBody::onAnchor);
    connect(this, &QTextEdit::selectionChanged, this, [this] { emit selectionTextChanged(selectedText()); });
}

MarkdownStyle AnswerBody::answerStyle()
{
    return MarkdownStyle{};
}

MarkdownDocumentBuilder::CodeBlockBuilder AnswerBody::codeBlockBuilder()
{
    return [this](QTextCursor& cursor, const QString& language, const QString& code, const MarkdownStyle& style) {
        const QString tag = code_card::tagOf(language);
        if (!m_allCodeTiles && !code_card::isCard(tag)) {
            code_card::insertBox(cursor, code);
            return;
        }
        const int n = noteCard(code_card::codeMap(language, code));
        code_card::insertCard(cursor, n, tag, style);
    };
}

int AnswerBody::noteCard(nlohmann::ordered_json code)
{
    spdlog::debug("代码元素：{}", code.value("content", std::string()));
    m_codes.push_back(std::move(code));
    const int n = int(m_codes.size()) - 1;
    if (m_host)
        m_host->codeCardBuilt(m_codes.back(), m_index);
    return n;
}

void AnswerBody::setAnswer(const QString& markdown)
{
    if (m_rendered && markdown == m_markdown)
        return;
    m_rendered = true;
    m_markdown = markdown;
    m_codes.clear();
    MarkdownDocumentBuilder::InlineCodeBuilder inlineCode;
    if (m_allCodeTiles)
        inlineCode = [this](QTextCursor& cursor, const QString& code, const QTextCharFormat&) {
            code_card::insertInlineCard(cursor, noteCard(code_card::codeMap({}, code)), code_card::tagOf({}));
        };
    MarkdownDocumentBuilder::build(document(), markdown, answerStyle(), codeBlockBuilder(), inlineCode);
    fitHeight();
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
        if (m_host && size_t(n) < m_codes.size())
            m_host->codeCardTapped(m_codes[size_t(n)]);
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
