/*
 * Draws one chat message as a card and reports what the user does on it through signals. The
 * constructor builds either the question's or the answer's widgets, and refresh() then pours a
 * record into them as often as it changes. The card acts on nothing itself: copying, adding,
 * downloading, resending and hovering are emitted for the owner to handle. The file chip follows
 * the same pattern, with setFile() storing what paintEvent() draws and the state choosing between
 * hidden, running and finished looks.
 */
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_card.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/answer_body.h"
#include "components/chat/card_column.h"
#include "components/chat/failure_mark.h"
#include "components/chat/read_only_browser.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "framework/plain_label.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_marks.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_steps_flow.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <string>
#include <string_view>

namespace {

// Anything but a string under `key` gives an empty text, as does a value that is no object, so
// callers can pass incomplete records.
QString kagRecordText(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? kag_grants::textOf(*value) : QString();
}

// The question's text: a read-only browser as high as its text, so that it can be selected.
class KagQuestionText : public QTextBrowser {
public:
    explicit KagQuestionText(QWidget* parent)
        : QTextBrowser(parent)
    {
        setUpReadOnlyBrowser(*this);
        setObjectName(QStringLiteral("kagQuestionText"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; font-size: 15px; }"));
    }

    void fit()
    {
        // Before the first layout the viewport may have no width; 600 stands in until
        // resizeEvent() fits the text again. The text must be wrapped at the real width before its
        // height is read.
        document()->setTextWidth(viewport()->width() > 0 ? viewport()->width() : 600);
        setFixedHeight(int(document()->size().height()) + 4);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QTextBrowser::resizeEvent(event);
        // A new width wraps the text differently, so the fixed height has to be worked out again.
        fit();
    }
};

QPushButton* kagActionButton(const QString& text, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The colours are read once, when the button is built, unlike those in paintEvent(), which are
    // read at each paint.
    const ThemeData& theme = currentTheme();
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;color:%1;font-size:12px;padding:2px 6px;}"
                                         "QPushButton:hover{color:%2;}")
                              .arg(theme.secondaryTextColor.name(), theme.linkColor.name()));
    return button;
}

} // namespace

namespace kag_chat_card {

bool actionBarVisible(bool busy, bool isLast, bool hovered)
{
    // A running exchange hides the bar even on the last or hovered card. When idle, card 2 of 5
    // shows it while hovered and card 5 shows it without hovering.
    return !busy && (isLast || hovered);
}

} // namespace kag_chat_card

// The kind is fixed for the card's life. Widgets of the other kind stay null, so code that uses
// m_body or m_steps must run on answer cards and code that uses m_unsent on question cards.
KagChatCard::KagChatCard(int index, bool question, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_question(question)
{
    setObjectName(question ? QStringLiteral("kagQuestionCard") : QStringLiteral("kagAnswerCard"));
    setMaximumWidth(kag_chat_card::kMaxWidth);
    if (question)
        buildQuestion();
    else
        buildAnswer();
}

// Asked at the design width, which the card's column caps at the card's own width: the answer is
// never laid out at a width it is not shown at.
QSize KagChatCard::sizeHint() const
{
    if (m_question)
        return QWidget::sizeHint();
    return {kag_chat_card::kMaxWidth, heightForWidth(kag_chat_card::kMaxWidth)};
}

void KagChatCard::buildQuestion()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* badge = new PlainLabel(QStringLiteral("p"), this);
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("background:#257CFF;color:white;border-radius:14px;font-weight:bold;"));
    row->addWidget(badge, 0, Qt::AlignTop);
    auto* text = new KagQuestionText(this);
    m_text = text;
    connect(m_text, &QTextEdit::selectionChanged, this, [this] {
        // Qt separates paragraphs in selectedText() with U+2029, so a selection over two lines
        // would otherwise reach the receiver without a plain newline.
        emit selectionTextChanged(m_text->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'));
    });
    row->addWidget(m_text, 1);
    m_unsent = failure_mark::unsent([this] { emit resendRequested(m_index); }, this);
    // Stays hidden until refresh() meets a record marked as failed.
    m_unsent->hide();
    row->addWidget(m_unsent, 0, Qt::AlignBottom);
}

void KagChatCard::buildAnswer()
{
    auto* column = new CardColumn(this); // the body is asked its height at the card's width only
    column->setContentsMargins(14, 12, 14, 10);
    column->setSpacing(8);
    m_steps = new KagStepsFlow(this);
    column->addWidget(m_steps);

    auto* answerRow = new QHBoxLayout;
    m_body = new AnswerBody(m_index, nullptr, this);
    connect(m_body, &AnswerBody::selectionTextChanged, this, &KagChatCard::selectionTextChanged);
    answerRow->addWidget(m_body, 1);
    m_waiting = new QWidget(this);
    m_waiting->setObjectName(QStringLiteral("kagWaitingRow"));
    m_waiting->setFixedHeight(30);
    auto* waitingLine = new QHBoxLayout(m_waiting);
    waitingLine->setContentsMargins(0, 0, 0, 0);
    auto* hint = new PlainLabel(QStringLiteral("(项目资料较多时思考时间较长)..."), m_waiting);
    hint->setStyleSheet(QStringLiteral("font-size: 14px; color: #8E9AB0;"));
    waitingLine->addWidget(hint);
    waitingLine->addWidget(new KgSpinner(14, m_waiting));
    // The waiting row shares a line with the body, so it stands beside the answer text and not
    // below it.
    answerRow->addWidget(m_waiting, 0, Qt::AlignTop);
    column->addLayout(answerRow);

    m_chip = new KagFileChip(this);
    connect(m_chip, &KagFileChip::downloadRequested, this,
        [this] { emit downloadRequested(kagRecordText(m_file, "content"), kagRecordText(m_file, "name")); });
    column->addWidget(m_chip, 0, Qt::AlignLeft);

    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("kagActionBar"));
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->addStretch(1);
    m_copy = kagActionButton(QStringLiteral("复制"), "kagCopy", m_actions);
    m_add = kagActionButton(QStringLiteral("添加知识库"), "kagAddKnowledge", m_actions);
    actions->addWidget(m_copy);
    actions->addWidget(m_add);
    connect(m_copy, &QPushButton::clicked, this, [this] { emit copyRequested(answerText()); });
    connect(m_add, &QPushButton::clicked, this, [this] { emit addKnowledgeRequested(answerText()); });
    column->addWidget(m_actions);
}

// Callable repeatedly with the same or a changed record. Each part is set from the record or
// cleared when its key is missing, so nothing of an earlier record stays behind.
void KagChatCard::refresh(const Json& record, bool waiting, bool actions)
{
    // `content` is a reference, so the fallback for a missing key must outlive this expression; a
    // static null value does.
    static const Json none;
    const auto found = record.is_object() ? record.find("content") : record.end();
    const Json& content = record.is_object() && found != record.end() ? *found : none;
    if (m_question) {
        const QString text = kagRecordText(content, "content");
        // Setting the text again would drop the user's selection, so an unchanged question is left
        // alone.
        if (m_text->toPlainText() != text) {
            m_text->setPlainText(text);
            // The cast holds because buildQuestion() is where m_text is set, and it stores a
            // KagQuestionText.
            static_cast<KagQuestionText*>(m_text)->fit();
        }
        m_unsent->setVisible(record.is_object() && record.value("failed", false));
        // The widgets used below do not exist on a question card.
        return;
    }
    // Missing nodes become an empty array, which clears earlier steps. The count is read after
    // this call, so that the flow hides when no step is left.
    m_steps->setNodes(content.is_object() ? content.value("nodes", Json::array()) : Json::array());
    m_steps->setVisible(m_steps->stepCount() > 0);
    // The answer's UTF-8 as the record holds it: a refresh of an unchanged answer converts nothing.
    const auto answer = content.is_object() ? content.find("content") : content.end();
    if (content.is_object() && answer != content.end() && answer->is_string())
        m_body->setAnswer(std::string_view(answer->get_ref<const std::string&>()));
    else
        m_body->setAnswer(kagRecordText(content, "content"));
    m_waiting->setVisible(waiting);
    // A copy is kept for the download signal. Without a file the value is null, its state reads as
    // empty and the chip hides itself.
    m_file = record.is_object() ? record.value("file", Json()) : Json();
    m_chip->setFile(m_file);
    m_actions->setVisible(actions);
    // A failed exchange has the type "error"; its text is not offered for copying, while the add
    // button stays.
    m_copy->setVisible(kagRecordText(content, "type") != QLatin1String("error"));
}

QString KagChatCard::answerText() const
{
    return QString::fromStdString(m_body->answerUtf8());
}

QString KagChatCard::questionText() const
{
    return m_text ? m_text->toPlainText() : QString();
}

void KagChatCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    // The card does not show its own action bar on hover; the owner decides and passes the result
    // to refresh() as `actions`.
    emit hoverChanged(m_index, true);
}

void KagChatCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    emit hoverChanged(m_index, false);
}

void KagChatCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& theme = currentTheme();
    painter.setPen(Qt::NoPen);
    const QColor bubble = theme.dark ? QColor(0x3A, 0x3D, 0x44) : QColor(0xEE, 0xF3, 0xFF);
    painter.setBrush(m_question ? bubble : theme.cardColor);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

// Placed by fixed coordinates without a layout: the button takes x 200 to 252 of the 260 wide
// chip, and paintEvent() must keep name and mark to the left of it. Hidden until setFile() brings
// a state.
KagFileChip::KagFileChip(QWidget* parent)
    : QWidget(parent)
    , m_download(new QPushButton(QStringLiteral("下载"), this))
    , m_clock(new KagTurnClock(this))
{
    setObjectName(QStringLiteral("kagFileChip"));
    setFixedSize(260, 52);
    m_download->setObjectName(QStringLiteral("kagDownload"));
    m_download->setFlat(true);
    m_download->setCursor(Qt::PointingHandCursor);
    m_download->setGeometry(200, 12, 52, 28);
    connect(m_download, &QPushButton::clicked, this, &KagFileChip::downloadRequested);
    hide();
}

void KagFileChip::setFile(const Json& file)
{
    m_name = kagRecordText(file, "name");
    m_type = kagRecordText(file, "type");
    m_state = kagRecordText(file, "state");
    // An empty state means that there is no file to show. While it is "running" the clock turns
    // the mark and the download button is hidden; other states show the button.
    setVisible(!m_state.isEmpty());
    m_download->setVisible(m_state != QLatin1String("running"));
    m_clock->setRunning(m_state == QLatin1String("running"));
    // Name, type and mark are painted, not held in child widgets, so a change needs a repaint.
    update();
}

void KagFileChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& theme = currentTheme();
    painter.setPen(QPen(theme.hintColor.lighter(140), 1));
    painter.setBrush(Qt::NoBrush);
    // The half pixel inset puts the 1 px outline wholly inside the widget; on the bare rect half
    // of it would be cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(theme.colorScheme.onSurface);
    // With the name cut at 150 the mark starts at 12 + 150 + 6 = 168 at most and ends at 182,
    // clear of the button at 200.
    const QString name = painter.fontMetrics().elidedText(m_name, Qt::ElideRight, 150);
    painter.drawText(QPointF(12, 22), name);
    const int markLeft = 12 + painter.fontMetrics().horizontalAdvance(name) + 6;
    kag_marks::paint(painter, QRectF(markLeft, 10, 14, 14), kag_marks::ofFileState(m_state), m_clock->turn());
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(theme.hintColor);
    painter.drawText(QPointF(12, 40), QStringLiteral("文件类型：") + m_type);
}
