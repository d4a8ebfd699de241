/*
 * Shows one chat message as a rounded frame, with an optional file widget and failure mark below
 * it. showMessage() can be called again as an answer grows: it passes on the text, refits the
 * frame's width and picks the file state from the message. canShow() tells beforehand whether a
 * message continues what is shown. The file widget and the mark are replaced only when their state
 * changes, so repeated calls leave them alone.
 */
#include "pages/project_excel/sheet_bubble.h"

#include "components/chat/answer_body.h"
#include "components/chat/card_column.h"
#include "components/chat/failure_mark.h"
#include "res/fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolButton>
#include <string>
#include <string_view>

namespace {

// A message without a role compares as null and so counts as an answer.
bool isMine(const Json& message)
{
    return message.value("role", Json()) == "user";
}

// Returns a reference in every case: a missing or non-object content gives one shared null value,
// on which find() simply reports nothing found.
const Json& contentOf(const Json& message)
{
    static const Json none;
    const auto content = message.find("content");
    return content != message.end() && content->is_object() ? *content : none;
}

// What a bubble shows: a text as it is, any other value in its JSON form.
std::string_view bubbleText(const Json& message, std::string& dumped)
{
    // The returned view points into `message` or into `dumped`, so both must outlive it. `dumped`
    // is filled only for a value that is not a string: the number 12 is shown as "12".
    const Json& content = contentOf(message);
    const auto text = content.find("content");
    if (text == content.end() || text->is_null())
        return {};
    if (text->is_string())
        return text->get_ref<const std::string&>();
    dumped = text->dump();
    return dumped;
}

} // namespace

SheetBubble::SheetBubble(const Json& message, int widest, QWidget* parent)
    : QWidget(parent)
    , m_mine(isMine(message))
    , m_widest(widest)
    , m_frame(new QFrame)
    , m_text(new AnswerBody(0, nullptr))
    , m_column(new QVBoxLayout)
{
    setObjectName(m_mine ? QStringLiteral("userBubble") : QStringLiteral("answerBubble"));
    m_text->setObjectName(QStringLiteral("bubbleText"));
    m_text->setPlainAnswers(true);
    m_text->document()->setDocumentMargin(0);
    QFont font = m_text->font();
    font.setPixelSize(16);
    m_text->setFont(font);
    m_frame->setObjectName(QStringLiteral("bubbleFrame"));
    m_frame->setStyleSheet(QStringLiteral("#bubbleFrame { background: %1; border-radius: 10px; } "
                                          "QTextBrowser { color: #222222; }")
                               .arg(m_mine ? QStringLiteral("#DCEBFF") : QStringLiteral("#F1F2F4")));
    // The frame's height is asked at its own width only: the text is laid out at no other. The
    // margins put the text where a label with the bubble's padding has it (the body's height
    // counts two pixels more than its lines).
    auto* padding = new CardColumn(m_frame);
    padding->setContentsMargins(16, 10, 16, 8);
    padding->addWidget(m_text);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->addWidget(m_frame);
    // Groups the frame, file widget and mark, so that the one stretch beside them pushes all three
    // to the same side: right for the user, left for an answer.
    auto* box = new QWidget;
    box->setLayout(m_column);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    if (m_mine)
        line->addStretch(1);
    line->addWidget(box);
    if (!m_mine)
        line->addStretch(1);
    // Comes last, since it uses the text, the frame and the column set up above.
    showMessage(message);
}

bool SheetBubble::canShow(const Json& message) const
{
    std::string dumped;
    // The side is fixed at construction, and the new text must begin with the shown one: after
    // "Total", "Total: 12" fits and "Sum" does not. An empty bubble accepts any text of its side.
    return isMine(message) == m_mine && bubbleText(message, dumped).starts_with(m_text->answerUtf8());
}

void SheetBubble::showMessage(const Json& message)
{
    std::string dumped;
    const std::string_view text = bubbleText(message, dumped);
    // Set before fitWidth(), which measures the text held by the body.
    m_text->setAnswer(text);
    // Once the bubble is at its widest, a growing text is not measured again.
    if (m_frame->minimumWidth() < m_widest)
        fitWidth();

    const Json& content = contentOf(message);
    const auto file = content.find("filepath");
    // An answer's file state follows its "filepath": no key means no file, an empty string means
    // it is still being made, a path means it can be downloaded.
    if (m_mine || file == content.end())
        showFile(File::None);
    else
        showFile(file->is_string() && file->get_ref<const std::string&>().empty() ? File::Making : File::Made);
}

void SheetBubble::setWidest(int widest)
{
    if (widest == m_widest)
        return;
    m_widest = widest;
    // Always measured again, since a bubble that filled the old limit may now have to shrink or
    // may grow.
    fitWidth();
}

void SheetBubble::fitWidth()
{
    // Measured on its first 16 KiB at most (4,096 characters or more): wider than any bubble.
    const std::string_view text = std::string_view(m_text->answerUtf8()).substr(0, 16 << 10);
    const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // The 40 covers the frame's 16-pixel margins on both sides and leaves 8 to spare. With a limit
    // of 600, a text 100 wide gives 140 and one 700 wide gives 600.
    m_frame->setFixedWidth(qMin(m_widest, velmora_common::wholeAdvance(m_text->font(), shown) + 40));
}

void SheetBubble::showFile(File file)
{
    // A growing answer comes here with each piece; without this return its spinner would be
    // rebuilt and restart every time.
    if (file == m_file)
        return;
    m_file = file;
    if (m_fileWidget) {
        m_column->removeWidget(m_fileWidget);
        m_fileWidget->hide();
        // Deleted later because the old widget may be the button whose click is still being
        // handled.
        m_fileWidget->deleteLater();
        m_fileWidget = nullptr;
    }
    if (file == File::Making) {
        auto* spinner = new QProgressBar;
        spinner->setObjectName(QStringLiteral("fileSpinner"));
        // A range of 0 to 0 makes the bar a busy indicator without a percentage.
        spinner->setRange(0, 0);
        spinner->setFixedSize(60, 4);
        spinner->setTextVisible(false);
        m_column->addWidget(spinner);
        m_fileWidget = spinner;
    } else if (file == File::Made) {
        auto* download = new QToolButton;
        download->setObjectName(QStringLiteral("downloadContent"));
        download->setText(QStringLiteral("⤓"));
        download->setToolTip(QStringLiteral("下载内容"));
        download->setAutoRaise(true);
        connect(download, &QToolButton::clicked, this, &SheetBubble::downloadClicked);
        m_column->addWidget(download, 0, Qt::AlignRight);
        m_fileWidget = download;
    }
}

void SheetBubble::showMarks(bool sendFailed, const QString& cutReason)
{
    // One string stands for the whole state, and a failed send takes precedence over a cut reason.
    // With neither it is empty, which removes a mark shown before.
    const QString shown = sendFailed ? QStringLiteral("unsent") : cutReason;
    if (shown == m_markShown)
        return;
    m_markShown = shown;
    if (m_mark) {
        m_column->removeWidget(m_mark);
        m_mark->hide();
        m_mark->deleteLater();
        m_mark = nullptr;
    }
    if (sendFailed) {
        m_mark = failure_mark::unsent([this] { emit resendClicked(); }, this);
        m_column->addWidget(m_mark, 0, m_mine ? Qt::AlignRight : Qt::AlignLeft);
    } else if (!cutReason.isEmpty()) {
        // A wrapped text takes the column's whole width: the column's height was asked at it.
        m_mark = failure_mark::cut(cutReason, this);
        m_column->addWidget(m_mark);
    }
}
