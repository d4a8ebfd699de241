// The card of one chat message: a question bubble (attachments, inline editor, the failed send's
// mark) or an answer (expert panes, thinking text, Markdown body, the cut mark, waiting hint,
// recommended questions), each with its action bar and branch arrows. It stores nothing: every build reads the engine
// and the page's view state, and every action is a signal the page turns into an engine call. Owned by the list.
#pragma once

#include "utils/json_qt.h"
#include <QString>
#include <QWidget>
#include <map>

class AnswerBody;
class ChatEngine;
class CodeCardHost;
class QBoxLayout;

namespace chat_card {

inline constexpr int kMaxWidth = 712;
inline constexpr int kExpertPaneHeight = 300;
inline constexpr int kExpertPaneMinWidth = 200; // narrower, the panes stand below each other
inline const QStringList kExpertColors{QStringLiteral("#3B82F6"), QStringLiteral("#10B981"), QStringLiteral("#A682F8")};

// When a card shows its branch navigator (the count of siblings is at least 2 in both rules).
enum class ArrowRule {
    Workspace, // a question needs its own id among the siblings
    Panel, // an answer needs its own id among the siblings; a question shows "0/N" without it
};

// The page's state that the cards read, and the settings of its chat.
struct ViewState {
    int hoverIndex = -1;
    bool itemHover = false;
    QString expertId; // the chosen expert
    CodeCardHost* codeCards = nullptr;
    ArrowRule arrowRule = ArrowRule::Workspace;
    bool emptyAnswerFails = false; // an empty answer shows "生成失败，请重新生成" (the panels)
    bool allCodeTiles = false; // every code element, inline code too, is a tile (the panels)
    bool emptyAnswerThinking = false; // an empty answer shows "思考中" while the chat answers (the report chat)
    bool addToBody = false; // answers offer "添加到正文" first (the report chat)
    bool remakeNeedsExpertInfo = false; // "重新生成" only on an answer with an empty `expert_info` list
    QStringList greetingQuestions; // the chosen expert's questions under the greeting (`noRemake`)

    bool operator==(const ViewState&) const = default;
    // Equal but for the pointer's place, which changes only the cards' action bars.
    bool sameBesideHover(const ViewState& other) const;
};

// The action bar shows after a reply on the last card, and on hover (not on a question in edit).
bool actionBarVisible(bool isAnswering, bool isLast, bool hovered, bool isQuestion, bool editing);
// Whether a card at `place` (1-based, 0: its id is not among the siblings) of `count` shows arrows.
bool navigatorShown(ArrowRule rule, bool isQuestion, int place, int count);

} // namespace chat_card

class MessageCard : public QWidget {
    Q_OBJECT
public:
    // `previous`: the card this one replaces at the same index; its Markdown bodies move over, so a
    // growing answer re-lays only its tail.
    MessageCard(const ChatEngine& engine, int index, const chat_card::ViewState& state, QWidget* parent = nullptr,
        MessageCard* previous = nullptr);

    int index() const { return m_index; }
    // The message the card was built for.
    const Json& message() const { return m_item; }
    // Takes the message's new texts into its Markdown bodies and the pointer's place into its
    // action bar when nothing else of the card changed (a streamed piece, the pointer entering or
    // leaving); false when the card must be built again. A card built again under the pointer
    // would lose a click that came with the move.
    bool takeTexts(const chat_card::ViewState& state);

signals:
    void copyRequested(const QString& text);
    void addToBodyRequested(const QString& text);
    void remakeRequested(int index);
    void addKnowledgeRequested(const QString& text);
    void editRequested(int index, bool on);
    void editTextChanged(int index, const QString& text);
    void saveEditRequested(int index);
    void resendRequested(int index); // the failed question at `index` is asked again
    void switchRequested(const QString& path);
    void recommendationChosen(const QString& question);
    void hoverChanged(int index, bool hovered);
    void selectionTextChanged(const QString& text);
    void expertFullViewRequested(const Json& entry, int index);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildQuestion(QBoxLayout* column);
    void buildAnswer(QBoxLayout* column);
    void addExpertPanes(QBoxLayout* column, const Json& entries);
    void addRecommendations(QBoxLayout* column);
    void addGreetingQuestions(QBoxLayout* column);
    // The body of `content` under `key` ("answer", "expert<i>"); `at` is where `content` sits in
    // the message.
    QWidget* body(const Json& content, const QString& key, const Json::json_pointer& at);
    // The card's look apart from the texts of its Markdown bodies.
    Json shape() const;
    QWidget* actionBar(bool question);
    void showActionBar();
    QString shownText() const;
    void addBranchArrows(QBoxLayout* row, bool question);

    const ChatEngine& m_engine;
    int m_index;
    chat_card::ViewState m_state;
    Json m_item;
    bool m_isLast = false;
    bool m_emptyBody = false; // a body without text: it shows the busy state
    MessageCard* m_previous = nullptr; // only while building
    std::map<QString, AnswerBody*> m_bodies;
    std::map<QString, Json::json_pointer> m_bodyTexts; // where each body's text sits
    Json m_shape;
    QWidget* m_actionBar = nullptr;
    bool m_questionBar = false; // the action bar is a question's
};
