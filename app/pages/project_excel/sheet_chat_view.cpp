#include "pages/project_excel/sheet_chat_view.h"

#include "components/chat_engine/chat_engine.h"
#include "framework/plain_label.h"
#include "pages/project_excel/project_excel_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

using Json = nlohmann::ordered_json;

// What a bubble shows: a text as it is, any other value in its JSON form.
QString bubbleText(const Json& content)
{
    const Json& text = content.is_object() ? content.value("content", Json()) : Json();
    if (text.is_string())
        return QString::fromStdString(text.get<std::string>());
    return text.is_null() ? QString() : QString::fromStdString(text.dump());
}

} // namespace

SheetChatView::SheetChatView(ProjectExcelController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_scroll(new QScrollArea)
    , m_input(new QPlainTextEdit)
    , m_send(new QPushButton(QStringLiteral("➤")))
{
    auto* listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(16, 16, 16, 16);
    m_list->setSpacing(12);
    m_list->addStretch();
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(listHost);

    m_input->setObjectName(QStringLiteral("sheetInput"));
    m_input->setPlaceholderText(QStringLiteral("输入消息..."));
    m_input->setFixedHeight(64);
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #E0E0E0; border-radius: 12px; "
                                          "padding: 6px; font-size: 14px; }"));
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_input->toPlainText();
        m_controller->engine().input = text;
        const int lines = qBound(2, int(m_input->document()->size().height()), 6);
        m_input->setFixedHeight(lines * m_input->fontMetrics().lineSpacing() + 24);
    });
    m_send->setObjectName(QStringLiteral("sheetSend"));
    m_send->setFixedSize(44, 44);
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                         "border-radius: 22px; font-size: 18px; }"));
    connect(m_send, &QPushButton::clicked, m_controller, [this] { m_controller->sendMsg(); });
    connect(&m_controller->engine(), &ChatEngine::focusReleased, this, [this] { m_input->clearFocus(); });
    m_controller->engine().scroll().follow(m_scroll->verticalScrollBar());

    auto* inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(16, 8, 16, 16);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_send, 0, Qt::AlignBottom);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll, 1);
    column->addLayout(inputRow);

    m_controller->watch(this, [this] { rebuild(); });
    connect(m_controller, &Controller::updated, this, [this](const QStringList& ids) {
        if (!ids.isEmpty())
            rebuildBubbles(ids);
    });
    rebuild();
}

void SheetChatView::rebuildBubbles(const QStringList& ids)
{
    const ChatEngine& engine = m_controller->engine();
    for (int i = 0; i < m_bubbles.size() && i < engine.messages().size(); ++i) {
        if (!ids.contains(engine.config().rebuildId(i)))
            continue;
        QWidget* old = m_bubbles.at(i);
        QWidget* bubble = buildMessageBubble(i);
        delete m_list->replaceWidget(old, bubble); // the layout item, not the bubble
        old->hide();
        old->deleteLater();
        m_bubbles[i] = bubble;
    }
}

void SheetChatView::rebuild()
{
    // The engine empties its input once a send went out.
    if (m_input->toPlainText() != m_controller->engine().input) {
        const QSignalBlocker quiet(m_input);
        m_input->setPlainText(m_controller->engine().input);
    }
    for (QWidget* bubble : std::as_const(m_bubbles)) {
        m_list->removeWidget(bubble);
        bubble->hide();
        bubble->deleteLater();
    }
    m_bubbles.clear();
    const MessageStore& messages = m_controller->engine().messages();
    for (int i = 0; i < messages.size(); ++i) {
        QWidget* bubble = buildMessageBubble(i);
        m_list->insertWidget(m_list->count() - 1, bubble);
        m_bubbles.append(bubble);
    }
}

QWidget* SheetChatView::buildMessageBubble(int index)
{
    const Json& message = m_controller->engine().messages().at(index);
    const bool mine = message.value("role", Json()) == "user";
    const Json content = message.value("content", Json::object());

    auto* row = new QWidget;
    row->setObjectName(mine ? QStringLiteral("userBubble") : QStringLiteral("answerBubble"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* text = new PlainLabel(bubbleText(content));
    text->setObjectName(QStringLiteral("bubbleText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = text->font();
    font.setPixelSize(16);
    text->setFont(font);
    const int widest = qMax(200, int(window()->width() * 0.75));
    text->setMaximumWidth(widest);
    // A short text keeps its one line; a long one wraps at the widest bubble.
    text->setMinimumWidth(qMin(widest, QFontMetrics(font).horizontalAdvance(text->text()) + 40));
    text->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 10px; padding: 10px 12px; "
                                       "color: #222222; }")
                            .arg(mine ? QStringLiteral("#DCEBFF") : QStringLiteral("#F1F2F4")));
    column->addWidget(text);

    const auto file = content.is_object() ? content.find("filepath") : content.end();
    if (!mine && content.is_object() && file != content.end()) {
        const bool making = file->is_string() && file->get_ref<const std::string&>().empty();
        if (making) {
            auto* spinner = new QProgressBar;
            spinner->setObjectName(QStringLiteral("fileSpinner"));
            spinner->setRange(0, 0);
            spinner->setFixedSize(60, 4);
            spinner->setTextVisible(false);
            column->addWidget(spinner);
        } else {
            auto* download = new QToolButton;
            download->setObjectName(QStringLiteral("downloadContent"));
            download->setText(QStringLiteral("⤓"));
            download->setToolTip(QStringLiteral("下载内容"));
            download->setAutoRaise(true);
            connect(download, &QToolButton::clicked, m_controller,
                [controller = m_controller, index] { controller->downloadMessage(index); });
            column->addWidget(download, 0, Qt::AlignRight);
        }
    }
    if (mine)
        line->addStretch(1);
    line->addWidget(box);
    if (!mine)
        line->addStretch(1);
    return row;
}
