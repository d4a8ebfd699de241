/*
 * Shows a conversation as pairs of records, a question followed by its answer, with one card per
 * record at the same index. A question from the input or a resend goes through ask(), which stores
 * it as unanswered, appends both records, adds their cards and starts the stream; the stream's
 * handlers then change the answer by its index and redraw. The busy flag admits one exchange at a
 * time, and both entry points test it before calling ask(). A filter on the application's mouse
 * events places and hides the selection toolbar.
 */
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_model_box.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/answer_body.h"
#include "components/chat/layer_dialog.h"
#include "components/chat/selection_tool_bar.h"
#include "components/chat_engine/knowledge_actions.h"
#include "components/chat_engine/unsent_questions.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "global.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_card.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_input.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_text_tools.h"
#include "utils/rate_limit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The dialog's design size; the window less its margin caps it (see open()).
constexpr QSize kKagChatSize(914, 600);
constexpr std::chrono::milliseconds kScrollSettle{100};

// The card of the dialog, in the theme's dialog colour.
class KagChatFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(currentTheme().dialogBackgroundColor);
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// Both account headers are present even without a token, then with empty values. The constructor
// takes the list once, and the dialog's questions are posted with that copy.
HeaderList kagStreamHeaders()
{
    const auto field = [](const std::optional<QString>& value) { return value.value_or(QString()).toUtf8(); };
    HeaderList headers{{"Content-Type", "application/json"}, {"Accept", "text/event-stream"}};
    headers.append({"Authorization", Global::token ? field(Global::token->token) : QByteArray()});
    headers.append({"open-id", Global::token ? field(Global::token->openid) : QByteArray()});
    return headers;
}

} // namespace

// The order matters: restoreKept() adds cards and so needs the list from buildCard(), and the
// toolbar, created after the card, stacks above it.
KAGChatModelBox::KAGChatModelBox(QString baseId, QString baseUuid, QString projectId, QWidget* parent)
    : QWidget(parent)
    , m_baseId(std::move(baseId))
    , m_baseUuid(std::move(baseUuid))
    , m_projectId(std::move(projectId))
    , m_streamHeaders(kagStreamHeaders())
{
    setObjectName(QStringLiteral("kagChatModelBox"));
    m_throttledScroll = slThrottle([this] { m_scrollSettle->start(kScrollSettle); }, this);
    connect(m_scrollSettle.get(), &OneShotTimer::timeout, this, &KAGChatModelBox::animateToEnd);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(buildCard());
    m_toolBar = new SelectionToolBar([this] { return m_projectId; }, [this] { return m_selectedText; }, this);
    // Clicks land on child widgets, so the filter watches the whole application. It comes after
    // the toolbar's creation because eventFilter() dereferences m_toolBar.
    qApp->installEventFilter(this);
    restoreKept();
}

// Project and base are both part of the key, so the questions kept for one base do not appear in
// another's dialog.
QString KAGChatModelBox::keptKey() const
{
    return unsent_questions::key(QStringLiteral("/im-p/api/v1/kag/submit"), m_projectId, m_baseId);
}

void KAGChatModelBox::restoreKept()
{
    for (const unsent_questions::Question& kept : unsent_questions::load(keptKey())) {
        Json question = kag_chat::userRecord(kept.text);
        question["failed"] = true;
        question["unsent_id"] = kept.id.toStdString();
        Json answer = kag_chat::assistantRecord(kept.text);
        // Throwaway flags: failing a restored answer must not touch m_flags, which belong to the
        // live exchange.
        kag_chat::Flags none;
        kag_chat::failExchange(answer, none, unsent_questions::kNoAnswerText);
        m_messages << question << answer;
    }
    addCards();
    refreshAll();
}

// Called for each event of an answer, but erasing the id makes every call after the first return
// early, so the store is changed once. An index out of range or a record without an id is ignored.
void KAGChatModelBox::forgetKept(int index)
{
    if (index < 0 || index >= m_messages.size())
        return;
    const auto id = m_messages[index].find("unsent_id");
    if (id == m_messages[index].end() || !id->is_string())
        return;
    unsent_questions::remove(keptKey(), QString::fromStdString(id->get<std::string>()));
    m_messages[index].erase("unsent_id");
}

QWidget* KAGChatModelBox::buildCard()
{
    m_card = new KagChatFrame(this);
    m_card->setObjectName(QStringLiteral("kagChatCard"));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("知识库问答"), m_card);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    header->addWidget(title, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), m_card);
    close->setObjectName(QStringLiteral("kagChatClose"));
    close->setFlat(true);
    close->setFixedSize(28, 28);
    connect(close, &QPushButton::clicked, this, &KAGChatModelBox::closeRequested);
    header->addWidget(close);
    column->addLayout(header);

    m_list = new QScrollArea(m_card);
    m_list->setObjectName(QStringLiteral("kagMessageList"));
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A permanent bar keeps the viewport's width constant, so the cards do not wrap anew when the
    // content first overflows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("kagMessages"));
    body->setAutoFillBackground(false);
    m_cards = new QVBoxLayout(body);
    m_cards->setContentsMargins(10, 0, 10, 0);
    m_cards->setSpacing(20);
    // The stretch stays the last item and pushes the cards to the top; addCards() inserts before
    // it.
    m_cards->addStretch(1);
    m_list->setWidget(body);
    m_list->viewport()->setAutoFillBackground(false);
    // actionTriggered comes from the user's wheel, keys or dragging, not from setValue(), so the
    // dialog's own scroll animation does not count as the user's.
    connect(m_list->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_userScrolled = true; });
    column->addWidget(m_list, 1);

    m_input = new KagChatInput(m_card);
    connect(m_input, &KagChatInput::sendRequested, this, &KAGChatModelBox::sendMsg);
    column->addWidget(m_input, 0, Qt::AlignHCenter);
    return m_card;
}

void KAGChatModelBox::open(const QString& baseId, const QString& baseUuid, const QString& projectId)
{
    DialogOptions options;
    options.name = QStringLiteral("kagChat");
    options.width = kKagChatSize.width();
    options.height = kKagChatSize.height();
    Router::instance().dialog(
        [baseId, baseUuid, projectId]() -> QWidget* {
            auto* box = new KAGChatModelBox(baseId, baseUuid, projectId);
            connect(box, &KAGChatModelBox::closeRequested, box, [] { Router::instance().back(); });
            return box;
        },
        options);
}

// Gives null for an index without a card; refreshCard() relies on this for stale or negative
// indexes.
KagChatCard* KAGChatModelBox::cardAt(int index) const
{
    return m_cardViews.value(index);
}

// Sending makes the list follow the answer again, even if the user had scrolled away. A refused
// question stays in the field, since the field is cleared only after ask().
void KAGChatModelBox::sendMsg()
{
    m_userScrolled = false;
    if (m_flags.busy) {
        Overlay::instance().showInfo(QStringLiteral("请等待当前任务结束"));
        return;
    }
    const QString input = m_input->field()->toPlainText();
    if (input.trimmed().isEmpty()) {
        Overlay::instance().showInfo(QStringLiteral("请输入内容"));
        return;
    }
    ask(input);
    m_input->field()->clear();
}

// With six records, resending index 2 removes records 2 and 3 and deletes cards 2 to 5. The former
// records 4 and 5 become 2 and 3, ask() appends the new pair as 4 and 5, and addCards() builds
// cards 2 to 5 again. The later cards cannot be reused because each is constructed with its index.
void KAGChatModelBox::resend(int index)
{
    if (m_flags.busy) {
        Overlay::instance().showInfo(QStringLiteral("请等待当前任务结束"));
        return;
    }
    if (index < 0 || index >= m_messages.size() || !m_messages[index].value("failed", false))
        return;
    const Json& text = m_messages[index]["content"].value("content", Json());
    const QString question = text.is_string() ? QString::fromStdString(text.get<std::string>()) : QString();
    // Must precede the removal, because the id of the stored question lives in the record. ask()
    // stores the text again under a new id.
    forgetKept(index);
    // The failed exchange moves to the end: its cards and those after it are built again.
    m_messages.remove(index, qMin(qsizetype(2), m_messages.size() - index));
    for (KagChatCard* card : m_cardViews.mid(index)) {
        m_cards->removeWidget(card);
        // The signal that led here came from one of these cards, so deletion waits for the event
        // loop; hiding keeps the card from showing until then.
        card->hide();
        card->deleteLater();
    }
    m_cardViews.resize(index);
    if (m_hoverIndex >= index)
        m_hoverIndex = -1;
    ask(question);
}

void KAGChatModelBox::ask(const QString& input)
{
    // Kept in the account's local store until its answer's first event: a failed one comes back
    // when the dialog opens again.
    Json question = kag_chat::userRecord(input);
    question["unsent_id"] = unsent_questions::add(keptKey(), input, QStringLiteral("[]"), QString()).toStdString();
    m_messages.append(std::move(question));
    m_messages.append(kag_chat::assistantRecord(input));
    m_flags.busy = true;
    addCards();
    refreshAll();
    scrollToBottom();
    // The answer was appended last, so its index is the size less one: 1 for the first question of
    // an empty list.
    streamChat(kag_chat::requestBody(m_baseId, input, m_baseUuid), int(m_messages.size()) - 1);
}

// Continues from the number of existing cards, so a call with nothing new does nothing, and a
// card's position in m_cardViews equals its record's index.
void KAGChatModelBox::addCards()
{
    for (int index = int(m_cardViews.size()); index < m_messages.size(); ++index) {
        const bool question = m_messages[index].value("role", "") == "user";
        auto* card = new KagChatCard(index, question, m_list->widget());
        connect(card, &KagChatCard::hoverChanged, this, &KAGChatModelBox::itemChatHoverChange);
        connect(card, &KagChatCard::selectionTextChanged, this, [this](const QString& text) {
            m_selectedText = text;
            if (text.isEmpty())
                closeToolBar();
        });
        connect(card, &KagChatCard::copyRequested, this, &SelectionToolBar::copyText);
        connect(card, &KagChatCard::resendRequested, this, &KAGChatModelBox::resend);
        connect(card, &KagChatCard::addKnowledgeRequested, this, &KAGChatModelBox::addKnowledge);
        connect(card, &KagChatCard::downloadRequested, this,
            [](const QString& content, const QString& name) { kag_text_tools::downloadFile(content, name); });
        // The last layout item is the stretch: with two cards the count is 3 and the new card goes
        // in at 2, below both.
        m_cards->insertWidget(m_cards->count() - 1, card, 0, question ? Qt::AlignRight : Qt::AlignLeft);
        m_cardViews.append(card);
    }
}

// The waiting row is offered only to the last record, as m_flags describes the newest exchange.
// The action bar depends on busy, on being last and on the pointer, so a change in any of these
// needs a redraw.
void KAGChatModelBox::refreshCard(int index)
{
    KagChatCard* card = cardAt(index);
    if (!card)
        return;
    const bool isLast = index == m_messages.size() - 1;
    card->refresh(m_messages[index], isLast && m_flags.thinking,
        kag_chat_card::actionBarVisible(m_flags.busy, isLast, m_hovering && m_hoverIndex == index));
}

void KAGChatModelBox::refreshAll()
{
    for (int index = 0; index < m_cardViews.size(); ++index)
        refreshCard(index);
}

void KAGChatModelBox::itemChatHoverChange(int index, bool hovering)
{
    const int before = m_hoverIndex;
    m_hoverIndex = index;
    m_hovering = hovering;
    // The card left behind is redrawn too, or it would keep its action bar.
    refreshCard(before);
    refreshCard(index);
}

void KAGChatModelBox::addKnowledge(const QString& text)
{
    // The texts are passed as parameters, not captured: the coroutine keeps its parameters across
    // co_await, while the lambda object is gone after this statement. Level 0 creates nothing.
    [](QString projectId, QString text) -> QCoro::Task<void> {
        const int level = co_await layer_dialog::chooseLayer();
        if (level != 0)
            co_await knowledge_actions::createProjectMaterialByContent(
                projectId, text, level, knowledge_actions::ActiveFlag::Integer);
    }(m_projectId, text);
}

void KAGChatModelBox::scrollToBottom()
{
    if (!m_userScrolled)
        m_throttledScroll();
}

// Tests m_userScrolled again, since the user may have scrolled during the settling delay. The
// maximum is read only now, when the new content has had time to be laid out; without a start
// value the animation begins at the present position.
void KAGChatModelBox::animateToEnd()
{
    if (m_messages.isEmpty() || m_userScrolled)
        return;
    QScrollBar* bar = m_list->verticalScrollBar();
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setEndValue(bar->maximum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KAGChatModelBox::closeToolBar()
{
    m_toolBar->hide();
}

bool KAGChatModelBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // The toolbar is a child of the dialog but is left out: a press on it would otherwise hide it
    // before its button could act.
    const bool inContent = widget && (widget == this || isAncestorOf(widget))
        && !(widget == m_toolBar || m_toolBar->isAncestorOf(widget));
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Each press and release once, however far it propagates.
    const auto seen = std::make_pair(int(event->type()), mouse->timestamp());
    if (inContent && seen != m_lastPointerEvent) {
        m_lastPointerEvent = seen;
        if (event->type() == QEvent::MouseButtonPress)
            onPress(widget);
        else
            onRelease(widget->mapTo(this, mouse->position()));
    }
    return QWidget::eventFilter(watched, event);
}

void KAGChatModelBox::onPress(QWidget* pressed)
{
    closeToolBar();
    // Clears the selection in every text view except the one pressed, which handles its own. A
    // press usually lands on a view's viewport, hence the ancestor test.
    for (auto* text : findChildren<QTextBrowser*>())
        if (text != pressed && !text->isAncestorOf(pressed) && text->textCursor().hasSelection()) {
            // textCursor() returns a copy, so the change takes effect only through
            // setTextCursor().
            QTextCursor cursor = text->textCursor();
            cursor.clearSelection();
            text->setTextCursor(cursor);
        }
}

void KAGChatModelBox::onRelease(const QPointF& inDialog)
{
    if (m_selectedText.isEmpty()) {
        closeToolBar();
        return;
    }
    // A hidden toolbar may not have its final size yet, and the placement below needs it.
    m_toolBar->adjustSize();
    // Below the release point, or above it near the dialog's foot; always inside the dialog.
    const QPoint release = inDialog.toPoint();
    // In a dialog 600 high with a toolbar of 40, a release at 570 would reach 580 + 40 = 620, so
    // the toolbar goes to 570 - 10 - 40 = 520.
    int y = release.y() + 10;
    if (y + m_toolBar->height() > height())
        y = release.y() - 10 - m_toolBar->height();
    // At a width of 914 and a toolbar of 300, a release at x = 100 gives -50 and is moved to 0,
    // and one at 900 gives 750 and is moved to 614. The inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    m_toolBar->move(std::clamp(release.x() - 150, 0, std::max(0, width() - m_toolBar->width())), std::max(0, y));
    m_toolBar->show();
    m_toolBar->raise();
}
