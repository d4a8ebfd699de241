/*
 * Builds one chat message as a widget tree and keeps it current while an answer streams in. The
 * constructor chooses the question or the answer build by role, both of which end in the shared
 * action bar, and then records shape(), a digest of the message in which the answer bodies' texts
 * count only as empty or not. takeTexts() compares a fresh digest with it: on a match it refreshes
 * the texts and the bar in place, otherwise a new card has to be built, which can take the
 * Markdown bodies over from the old one. The engine is only read here; the user's actions leave as
 * signals.
 */
#include "components/chat/message_card.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/answer_body.h"
#include "components/chat/attachment_chip.h"
#include "components/chat/card_column.h"
#include "components/chat/expert_pane_grid.h"
#include "components/chat/failure_mark.h"
#include "components/chat_engine/branch_nav.h"
#include "components/chat_engine/chat_engine.h"
#include "components/common/elided_label.h"
#include "components/common/side_scroll_row.h"
#include "components/common/text_button.h"
#include "framework/plain_label.h"
#include "utils/json_fields.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace chat_card {

// The exception for editing limits hover alone: with the chat idle, a question in edit that is
// also the last card still shows its bar. While the chat answers, no card shows one.
bool actionBarVisible(bool isAnswering, bool isLast, bool hovered, bool isQuestion, bool editing)
{
    if (isAnswering)
        return false;
    return isLast || (hovered && !(isQuestion && editing));
}

// Copies this state's two pointer fields into the other state and leaves the rest to the defaulted
// ==, so a field added to ViewState takes part in the comparison without a change here.
bool ViewState::sameBesideHover(const ViewState& other) const
{
    ViewState hoverless = other;
    hoverless.hoverIndex = hoverIndex;
    hoverless.itemHover = itemHover;
    return hoverless == *this;
}

// The rules differ only at place 0. With 3 siblings, Workspace hides the arrows of a question at
// place 0 and shows an answer's, while Panel shows the question's and hides the answer's. From
// place 1 on both rules show them.
bool navigatorShown(ArrowRule rule, bool isQuestion, int place, int count)
{
    if (count < 2)
        return false;
    if (rule == ArrowRule::Workspace)
        return !(isQuestion && place == 0);
    return isQuestion || place >= 1;
}

} // namespace chat_card

namespace {

const QString kMessageCardFailed = QStringLiteral("生成失败，请重新生成");

// Gives an empty string for a missing key or a value of another type. find() on a JSON value that
// is no object returns end(), so callers may pass one without checking first.
QString messageCardText(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// A flag of a message; anything but a JSON true (also a missing key or another type) is false.
bool messageCardFlag(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

// The message and the view state are copied, but the engine is kept by reference and must outlive
// the card. A `previous` card of another index is ignored, because its bodies belong to a
// different message.
MessageCard::MessageCard(
    const ChatEngine& engine, int index, const chat_card::ViewState& state, QWidget* parent, MessageCard* previous)
    : QWidget(parent)
    , m_engine(engine)
    , m_index(index)
    , m_state(state)
    , m_item(engine.messages().at(index))
    , m_isLast(index == engine.messages().size() - 1)
    , m_previous(previous && previous->m_index == index ? previous : nullptr)
{
    setObjectName(QStringLiteral("chatCardItem%1").arg(index));
    setMaximumWidth(chat_card::kMaxWidth);
    auto* column = new CardColumn(this);
    column->setContentsMargins(0, 8, 0, 8);
    const QString role = messageCardText(m_item, "role");
    if (role == QLatin1String("user"))
        buildQuestion(column);
    else if (role == QLatin1String("assistant"))
        buildAnswer(column);
    // The old card is needed only while the bodies are built; the pointer is cleared so that
    // nothing later reaches a card that may be gone.
    m_previous = nullptr;
    // Must come after the build: shape() reads m_emptyBody, which body() sets.
    m_shape = shape();
}

namespace {

// A message's content with its text reduced to whether it is empty (what the card's look reads).
Json messageCardShapeOf(const Json& content)
{
    if (!content.is_object())
        return content;
    // A text turns into a flag that is true when it is empty. Growing from "ab" to "abc" leaves
    // the shape equal, while going from "" to "a" changes it, as it must, because body() may have
    // put a placeholder there. Other fields, such as "think" or "cut", are kept whole, so a change
    // in them means a new card.
    Json shape = Json::object();
    for (const auto& [key, value] : content.items()) {
        if (key == "content" && value.is_string())
            shape[key] = value.get_ref<const std::string&>().empty();
        else if (key == "expert_msgs" && value.is_array()) {
            Json& entries = shape[key] = Json::array();
            for (const auto& entry : value)
                entries.push_back(messageCardShapeOf(entry));
        } else
            shape[key] = value;
    }
    return shape;
}

} // namespace

// Reads the message from the engine instead of m_item, the copy made at build time, so that
// whatever changed since then shows up as a difference. The index must still exist in the engine.
Json MessageCard::shape() const
{
    const auto& message = m_engine.messages().at(m_index);
    Json shape = Json::object();
    // Only the answers' bodies take their texts in place; a question's text is part of its look.
    const bool answer = message.value("role", Json()) == "assistant";
    for (const auto& [key, value] : message.items())
        shape[key] = key == "content" && answer ? messageCardShapeOf(value) : value;
    const bool last = m_index == m_engine.messages().size() - 1;
    // Worked out anew, since m_isLast is fixed at build time. When a message is added behind this
    // card the value turns from true to false, the shapes differ and the card is rebuilt, which
    // keeps m_isLast right for the cards that stay.
    shape["(last)"] = last;
    // Busy flags change the last card's action bar and waiting hint and an empty body; the action
    // bar of a hovered card follows them in place (takeTexts).
    if (last || m_emptyBody)
        shape["(answering)"] = m_engine.isAnswering();
    if (last)
        shape["(waiting)"] = m_engine.isWaiting();
    // The mark of a failed send is made only during a build, so a change of this flag has to force
    // one.
    shape["(failed)"] = m_engine.sendFailed(m_index);
    return shape;
}

// The order of the tests matters: shape() reads the message at m_index, so contains() has to come
// before it. On false nothing in the card has been touched.
bool MessageCard::takeTexts(const chat_card::ViewState& state)
{
    if (!state.sameBesideHover(m_state) || !m_engine.messages().contains(m_index) || shape() != m_shape)
        return false;
    const auto& message = m_engine.messages().at(m_index);
    // Only real Markdown bodies are listed here. Placeholders have no entry, and their first text
    // changes the shape, so such a card never gets this far. The stored pointers still fit because
    // an equal shape keeps the expert entries in their places.
    for (const auto& [key, body] : m_bodies) {
        const auto& text = message.at(m_bodyTexts.at(key));
        body->setAnswer(std::string_view(text.get_ref<const std::string&>()));
    }
    // Has to be stored before showActionBar(), which takes the pointer's place from m_state.
    m_state = state;
    showActionBar();
    return true;
}

// A card built in edit mode reports no pointer moves, neither here nor in leaveEvent(). The base
// handler runs in either case.
void MessageCard::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!m_item.value("edit", false))
        emit hoverChanged(m_index, true);
}

void MessageCard::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!m_item.value("edit", false))
        emit hoverChanged(m_index, false);
}

void MessageCard::buildQuestion(QBoxLayout* column)
{
    const auto& content
        = m_item.contains("content") && m_item["content"].is_object() ? m_item["content"] : Json::object();
    const QString text = messageCardText(content, "content");
    // "ex" holds JSON as text inside the message, so it needs a parse of its own. If that fails,
    // or gives anything but a filled array, the question simply has no attachment strip.
    const auto files = tryParseOutsideJson(messageCardText(m_item, "ex").toStdString());
    if (files && files->is_array() && !files->empty()) {
        auto* strip = new AttachmentStrip(AttachmentChip::Unprocessed::Plain, this);
        strip->setRecords(*files, false);
        column->addWidget(strip);
    }

    auto* bubble = new QWidget(this);
    bubble->setObjectName(QStringLiteral("questionBubble"));
    auto* inner = new QVBoxLayout(bubble);
    auto* avatar = new PlainLabel(QStringLiteral("p"), bubble);
    avatar->setFixedSize(28, 28);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: #257CFF; color: white; border-radius: 4px;"));
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(avatar, 0, Qt::AlignTop);
    inner->addLayout(row);
    if (m_item.value("edit", false)) {
        auto* editor = new QPlainTextEdit(text, bubble);
        editor->setObjectName(QStringLiteral("questionEditor"));
        editor->setPlaceholderText(QStringLiteral("请输入"));
        // The editor's height stays between two and nine lines plus 12 pixels: with a line spacing
        // of 16 that is 44 to 156.
        const int line = editor->fontMetrics().lineSpacing();
        editor->setMinimumHeight(line * 2 + 12);
        editor->setMaximumHeight(line * 9 + 12);
        connect(editor, &QPlainTextEdit::textChanged, this,
            [this, editor] { emit editTextChanged(m_index, editor->toPlainText()); });
        row->addWidget(editor, 1);
        auto* notes = new QHBoxLayout;
        auto* note = new PlainLabel(
            QStringLiteral("⚠ 编辑此消息将创建一个新的对话分支。您可以使用箭头导航按钮在分支之间切换。"), bubble);
        note->setWordWrap(true);
        notes->addWidget(note, 1);
        auto* cancel = new TextButton(QStringLiteral("取消"), bubble);
        auto* save = new TextButton(QStringLiteral("保存"), bubble);
        save->setEnabled(m_index > 0); // a resend needs the message before the question
        connect(cancel, &QPushButton::clicked, this, [this] { emit editRequested(m_index, false); });
        // Edit mode is ended first, then the save is asked for. The save names only the index,
        // because each change of the text has already gone out through editTextChanged.
        connect(save, &QPushButton::clicked, this, [this] {
            emit editRequested(m_index, false);
            emit saveEditRequested(m_index);
        });
        notes->addWidget(cancel);
        notes->addWidget(save);
        inner->addLayout(notes);
    } else {
        auto* label = plainLabel(text, bubble);
        label->setObjectName(QStringLiteral("questionText"));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setCursor(Qt::IBeamCursor);
        row->addWidget(label, 1);
    }
    auto* line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(bubble);
    column->addLayout(line);
    if (!m_engine.sendFailed(m_index)) {
        column->addWidget(actionBar(true), 0, Qt::AlignRight);
        return;
    }
    // The mark ends the row of the action bar: the bar showing on hover moves neither it nor the
    // list (a new row would push the list's end, and the mark, up under the pointer).
    auto* failed = new QHBoxLayout;
    failed->addStretch();
    failed->addWidget(actionBar(true));
    failed->addWidget(failure_mark::unsent([this] { emit resendRequested(m_index); }, this));
    column->addLayout(failed);
}

// Returns one of three widgets. With emptyAnswerThinking, an empty answer shows the thinking note
// while the engine answers and the failure text afterwards. A missing text otherwise always shows
// the failure text, whereas an empty string does so only if one of the two flags asks for it, and
// else gets a blank AnswerBody that can be filled in place.
QWidget* MessageCard::body(const Json& content, const QString& key, const Json::json_pointer& at)
{
    const bool missing = !content.is_object() || !content.contains("content") || !content["content"].is_string();
    const bool empty = missing || content["content"].get_ref<const std::string&>().empty();
    // Stays true once any body of the card was empty, expert panes included. It makes shape()
    // follow the answering state even on a card that is not the last, so that its placeholder is
    // replaced when answering ends.
    m_emptyBody = m_emptyBody || empty;
    if (empty && m_state.emptyAnswerThinking && m_engine.isAnswering()) {
        auto* thinking = new PlainLabel(ChatEngine::kThinkingText, this);
        thinking->setObjectName(QStringLiteral("answerThinking"));
        return thinking;
    }
    if (missing || (empty && (m_state.emptyAnswerFails || m_state.emptyAnswerThinking))) {
        auto* failed = new PlainLabel(kMessageCardFailed, this);
        failed->setObjectName(QStringLiteral("answerFailed"));
        return failed;
    }
    AnswerBody* view = nullptr;
    if (m_previous) {
        const auto it = m_previous->m_bodies.find(key);
        // The host is handed over when a body is constructed, so a body made for another host is
        // not taken and a new one is built.
        if (it != m_previous->m_bodies.end() && it->second->host() == m_state.codeCards) {
            view = it->second;
            // Three ties to the old card are cut: its map entry, its signal connections, and its
            // ownership through the parent. Without the new parent the body would be deleted along
            // with the old card; without the disconnect its selection signals would also still go
            // out through that card.
            m_previous->m_bodies.erase(it);
            view->disconnect(m_previous);
            view->setParent(this);
            view->show(); // a new parent hides it
        }
    }
    if (!view) {
        view = new AnswerBody(m_index, m_state.codeCards, this);
        view->setAllCodeTiles(m_state.allCodeTiles);
    }
    m_bodies[key] = view;
    // Points from the message's root to the text itself, for example
    // "/content/expert_msgs/2/content", so that takeTexts() can find it again in the engine's
    // current message.
    m_bodyTexts[key] = at / "content";
    view->setAnswer(std::string_view(content["content"].get_ref<const std::string&>()));
    connect(view, &AnswerBody::selectionTextChanged, this, &MessageCard::selectionTextChanged);
    return view;
}

void MessageCard::buildAnswer(QBoxLayout* column)
{
    // Stands in for a message without "content": body() sees null and treats the text as missing.
    // It is static so that the reference bound below stays valid.
    static const Json none;
    const auto& content = m_item.contains("content") ? m_item["content"] : none;
    // The panes do not replace the main body, which is built below them in any case.
    if (m_item.value("answer_type", 0) == 2 && content.is_object() && content.contains("expert_msgs")
        && content["expert_msgs"].is_array() && !content["expert_msgs"].empty())
        addExpertPanes(column, content["expert_msgs"]);

    const QString think = content.is_object() ? messageCardText(content, "think") : QString();
    if (!think.isEmpty()) {
        auto* thinking = plainLabel(think, this);
        thinking->setObjectName(QStringLiteral("answerThink"));
        thinking->setWordWrap(true);
        thinking->setStyleSheet(QStringLiteral("color: %1; border-left: 2px solid #C9CDD4; padding-left: 8px;")
                                    .arg(currentTheme().secondaryTextColor.name()));
        column->addWidget(thinking);
    }

    auto* row = new QHBoxLayout;
    row->addWidget(body(content, QStringLiteral("answer"), Json::json_pointer("/content")), 1);
    if (m_isLast && m_engine.isWaiting()) {
        auto* hint = new PlainLabel(QStringLiteral("(项目资料较多时思考时间较长)... ◠"), this);
        hint->setObjectName(QStringLiteral("waitingHint"));
        hint->setStyleSheet(QStringLiteral("color: #257CFF;"));
        row->addWidget(hint, 0, Qt::AlignTop);
    }
    column->addLayout(row);
    if (const QString reason = failure_mark::cutReason(m_item); !reason.isEmpty())
        column->addWidget(failure_mark::cut(reason, this));
    addRecommendations(column);
    addGreetingQuestions(column);
    column->addWidget(actionBar(false), 0, Qt::AlignRight);
}

void MessageCard::addExpertPanes(QBoxLayout* column, const Json& entries)
{
    auto* grid = new ExpertPaneGrid(chat_card::kExpertPaneMinWidth, 10);
    int i = 0;
    // Two counters run here: `i` counts the panes made and gives names, colours and body keys,
    // while `at` counts every entry and gives the place in the JSON. For [object, null, object]
    // the second pane has i = 1 but at = 2, so its text is looked up under entry 2.
    int at = -1;
    for (const auto& entry : entries) {
        ++at;
        if (!entry.is_object())
            continue;
        // The colours repeat when there are more panes than colours: with three of them, pane 3
        // gets the first again.
        const QString colour = chat_card::kExpertColors[i % chat_card::kExpertColors.size()];
        auto* pane = new QWidget(this);
        pane->setObjectName(QStringLiteral("expertPane%1").arg(i));
        pane->setStyleSheet(QStringLiteral("#expertPane%1 { border-top: 3px solid %2; }").arg(i).arg(colour));
        auto* paneColumn = new QVBoxLayout(pane);
        auto* header = new QHBoxLayout;
        auto* name = new ElidedLabel(messageCardText(entry, "name"), pane);
        name->setObjectName(QStringLiteral("expertName"));
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        header->addWidget(name, 1);
        // A missing status is null, which equals neither 0 nor 1, so the header then shows no sign
        // at all.
        const auto status = entry.value("status", Json());
        if (status == 0)
            header->addWidget(new PlainLabel(QStringLiteral("◠"), pane));
        else if (status == 1)
            header->addWidget(new PlainLabel(QStringLiteral("✓"), pane));
        auto* full = new TextButton(QStringLiteral("⤢"), pane);
        connect(full, &QPushButton::clicked, this, [this, entry] { emit expertFullViewRequested(entry, m_index); });
        header->addWidget(full);
        paneColumn->addLayout(header);
        auto* scroll = new QScrollArea(pane);
        // With a fixed height a long answer scrolls inside its own pane instead of stretching the
        // row.
        scroll->setFixedHeight(chat_card::kExpertPaneHeight);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(body(entry, QStringLiteral("expert%1").arg(i),
            Json::json_pointer("/content/expert_msgs/" + std::to_string(at))));
        paneColumn->addWidget(scroll);
        grid->addWidget(pane);
        ++i;
    }
    column->addLayout(grid);
}

void MessageCard::addRecommendations(QBoxLayout* column)
{
    if (!m_item.contains("expert_info") || !m_item["expert_info"].is_array() || m_item["expert_info"].empty())
        return;
    // Only the first expert entry is read; recommendations in later ones are not shown.
    const auto& first = m_item["expert_info"][0];
    if (!first.is_object() || !first.contains("recommend") || !first["recommend"].is_array())
        return;
    // The id may arrive as a string or a number. A number is written out, 7 as "7", so that it can
    // be compared with the chosen expert's id, which is text.
    const auto idValue = first.value("id", Json());
    const QString id = idValue.is_string() ? QString::fromStdString(idValue.get<std::string>())
        : idValue.is_number()              ? QString::fromStdString(idValue.dump())
                                           : QString();
    // On older cards, or when another expert is chosen, the questions stay visible but get the
    // forbidden cursor and no click connection.
    const bool active = m_isLast && id == m_state.expertId;
    int n = 0;
    for (const auto& question : first["recommend"]) {
        if (!question.is_string())
            continue;
        const QString text = QString::fromStdString(question.get<std::string>());
        // The number is raised only for strings, so skipped entries leave no gap: ["a", 5, "b"]
        // gives "1、a" and "2、b".
        auto* button = new QPushButton(QStringLiteral("%1、%2").arg(++n).arg(text), this);
        button->setFlat(true);
        button->setObjectName(QStringLiteral("recommendation"));
        button->setCursor(active ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
        button->setProperty("active", active);
        if (active)
            connect(button, &QPushButton::clicked, this, [this, text] { emit recommendationChosen(text); });
        column->addWidget(button);
    }
}

// The greeting's questions, numbered by the first equal text; a tap sends the question.
void MessageCard::addGreetingQuestions(QBoxLayout* column)
{
    if (!messageCardFlag(m_item, "noRemake"))
        return;
    const QStringList& questions = m_state.greetingQuestions;
    for (const QString& question : questions) {
        // Repeated questions share a number: for "a", "b", "a" the buttons are numbered 1, 2, 1.
        auto* button
            = new QPushButton(QStringLiteral("%1、%2").arg(questions.indexOf(question) + 1).arg(question), this);
        button->setCursor(Qt::PointingHandCursor);
        button->setObjectName(QStringLiteral("greetingQuestion"));
        button->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; text-align: left;"
                                             " padding: 6px 10px; border-radius: 6px; }"
                                             "QPushButton:hover { background: rgba(37, 124, 255, 0.6); }"));
        connect(button, &QPushButton::clicked, this, [this, question] { emit recommendationChosen(question); });
        column->addWidget(button);
    }
}

// Makes the bar for both kinds of card and remembers it, so that takeTexts() can later show or
// hide it without a rebuild. A question offers editing; an answer offers its copy, knowledge and
// regeneration actions. Branch arrows come last in both.
QWidget* MessageCard::actionBar(bool question)
{
    // Narrower than its buttons, the bar scrolls sideways: each button shows whole.
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_actionBar = new SideScrollRow(bar, this);
    m_actionBar->setObjectName(QStringLiteral("actionBar"));
    m_questionBar = question;
    // Reads m_actionBar and m_questionBar, so both must be set before this call.
    showActionBar();
    if (question) {
        auto* edit = new TextButton(QStringLiteral("编辑"), bar);
        connect(edit, &QPushButton::clicked, this, [this] { emit editRequested(m_index, true); });
        row->addWidget(edit);
    } else {
        if (m_state.addToBody) {
            auto* add = new TextButton(QStringLiteral("＋ 添加到正文"), bar);
            add->setObjectName(QStringLiteral("addToBody"));
            add->setToolTip(QStringLiteral("添加到正文编辑"));
            add->setFlat(false);
            connect(add, &QPushButton::clicked, this, [this] { emit addToBodyRequested(shownText()); });
            row->addWidget(add);
        }
        auto* copy = new TextButton(QStringLiteral("复制"), bar);
        connect(copy, &QPushButton::clicked, this, [this] { emit copyRequested(shownText()); });
        row->addWidget(copy);
        const auto& experts = m_item.value("expert_info", Json::array());
        // Without "expert_info" the strict rule says no and the loose one yes; an empty list
        // passes both, and a filled list neither. The strict rule needs contains() because value()
        // above already returns an empty array for a missing key.
        const bool remakes = m_state.remakeNeedsExpertInfo
            ? experts.is_array() && experts.empty() && m_item.contains("expert_info")
            : !experts.is_array() || experts.empty();
        if (remakes && !messageCardFlag(m_item, "noRemake")) {
            auto* remake = new TextButton(QStringLiteral("重新生成"), bar);
            remake->setEnabled(m_index > 0); // a regeneration needs the question before it
            connect(remake, &QPushButton::clicked, this, [this] { emit remakeRequested(m_index); });
            row->addWidget(remake);
        }
        auto* add = new TextButton(QStringLiteral("添加知识库"), bar);
        connect(add, &QPushButton::clicked, this, [this] { emit addKnowledgeRequested(shownText()); });
        row->addWidget(add);
    }
    addBranchArrows(row, question);
    return m_actionBar;
}

// The card keeps its message's texts in place (takeTexts): an action reads the text shown now.
void MessageCard::showActionBar()
{
    // Both parts are needed: hoverIndex names the card, and itemHover tells whether the pointer
    // counts as being on it.
    const bool hovered = m_state.hoverIndex == m_index && m_state.itemHover;
    // A message whose role is neither user nor assistant gets no bar, so the pointer can be null
    // when takeTexts() calls this.
    if (m_actionBar)
        m_actionBar->setVisible(chat_card::actionBarVisible(
            m_engine.isAnswering(), m_isLast, hovered, m_questionBar, m_item.value("edit", false)));
}

QString MessageCard::shownText() const
{
    // Falls back to the copy from build time if the engine no longer holds this index, so a late
    // click still has a text to act on.
    const auto& message = m_engine.messages().contains(m_index) ? m_engine.messages().at(m_index) : m_item;
    const auto content = message.find("content");
    return content != message.end() && content->is_object() ? messageCardText(*content, "content") : QString();
}

// Adds nothing when the message has no branch data or the chat's rule hides the arrows; otherwise
// the row ends with back, "place/count" and forward.
void MessageCard::addBranchArrows(QBoxLayout* row, bool question)
{
    auto branch = branch_nav::at(m_engine.messages().all(), m_index);
    if (!branch || !chat_card::navigatorShown(m_state.arrowRule, question, branch->place, branch->count))
        return;
    // Only questions get here, since navigatorShown() hides a Panel answer at place 0. The forward
    // path is the parent's path plus the first sibling's id: "1_5" and "8" give "1_5_8".
    if (m_state.arrowRule == chat_card::ArrowRule::Panel && branch->place == 0) {
        // Not among its siblings: the right arrow leads to the first of them.
        const auto& parent = m_engine.messages().at(m_index - 1);
        branch->nextPath = messageCardText(parent, "path") + u'_'
            + branch_nav::siblings(messageCardText(parent, "level_ids")).value(0);
    }
    auto* back = new TextButton(QStringLiteral("‹"), this);
    back->setObjectName(QStringLiteral("branchBack"));
    // An empty path means there is no branch on that side, so the arrow is shown but disabled. The
    // same holds for the forward arrow.
    back->setEnabled(!branch->previousPath.isEmpty());
    auto* label = new PlainLabel(QStringLiteral("%1/%2").arg(branch->place).arg(branch->count), this);
    label->setObjectName(QStringLiteral("branchLabel"));
    auto* forward = new TextButton(QStringLiteral("›"), this);
    forward->setObjectName(QStringLiteral("branchForward"));
    forward->setEnabled(!branch->nextPath.isEmpty());
    // Each lambda keeps its own copy of the path, because `branch` is local and gone by the time
    // of a click.
    connect(back, &QPushButton::clicked, this, [this, path = branch->previousPath] { emit switchRequested(path); });
    connect(forward, &QPushButton::clicked, this, [this, path = branch->nextPath] { emit switchRequested(path); });
    row->addWidget(back);
    row->addWidget(label);
    row->addWidget(forward);
}
