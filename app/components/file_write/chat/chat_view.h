// The report page's chat pane (`ChatView`): the header with the report's title and the selected
// chapter (its menu empties the conversation), the message list, the "AI知识库" button, the
// attachments, the composer with the expert picker and the writing switches ("通用", "写作增强",
// "自动撰写", web search, "个性化模块"), the selection toolbar with "添加到正文", the knowledge
// drawer (`ChatControlsPopup2`), the preview pane (Sandbox2 with its back arrow) and the cover
// during automatic writing. Takes the page's chapter, ids and widths at every page build and
// reloads the conversation when the chapter changes. Built by the report page's chat factory.
#pragma once

#include "components/chat/message_card.h"
#include "components/chat/panel_code_cards.h"
#include "components/chat/pointer_drag.h"
#include "components/chat/sandbox2.h"

#include <QPointer>
#include <QWidget>

class AttachmentStrip;
class ComposerBox;
class ExpertBox;
class MessageList;
class ProjectReportLogic;
class QBoxLayout;
class QLabel;
class QPushButton;
class SelectionToolBar;

namespace filewrite {

class ChatViewController;

namespace chat_view {

inline constexpr double kNarrowWidth = 600;
inline constexpr double kWideDrawerWidth = 426;

// The header's narrow form: a chat at most 600 wide.
inline bool isNarrow(double width)
{
    return width <= kNarrowWidth;
}
// The drawer's width, and the preview pane's (the window's height less 100 beside a wide chat).
inline double drawerWidth(double width)
{
    return isNarrow(width) ? width * 0.9 : kWideDrawerWidth;
}
inline double previewWidth(double width, double windowHeight)
{
    return isNarrow(width) ? width * 0.9 : windowHeight - 100;
}

} // namespace chat_view

// The knowledge drawer: "项目知识库" with a close cross above the project's knowledge panel, whose
// changes reload the chat's usage figures.
class ChatControlsPopup2 : public QWidget {
    Q_OBJECT
public:
    ChatControlsPopup2(ChatViewController& controller, QWidget* parent);
};

class ChatView : public QWidget {
    Q_OBJECT
public:
    ChatView(ProjectReportLogic& logic, QWidget* parent = nullptr);
    ~ChatView() override;

    ChatViewController* controller() const;
    MessageList* messageList() const { return m_list; }
    ComposerBox* composer() const { return m_composer; }
    ExpertBox* expertBox() const { return m_expertBox; }
    SelectionToolBar* toolBar() const;
    Sandbox2* sandbox() const { return m_sandbox.pane(); }
    QWidget* drawer() const { return m_drawer; }
    QWidget* cover() const { return m_cover; }
    QLabel* title() const { return m_title; }
    QPushButton* chapterButton() const { return m_chapter; }
    // The conversation's least width, and beside an open preview or drawer that pane's width too.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildKnowledgeRow();
    void bindPage();
    void refresh();
    void refreshHeader();
    void refreshSources();
    void placePanes();
    int sideWidth() const; // the open preview's or drawer's width, 0 when neither is open
    void placeToolBar();
    void connectCard(MessageCard* card);
    void send();
    void autoWrite();
    void addToBody(const QString& text);
    void openExpertFullView(const Json& entry, int index);
    void openHeaderMenu();
    void onPointer(QObject* watched, QEvent* event);

    QPointer<ProjectReportLogic> m_logic;
    QPointer<ChatViewController> m_controller;
    PanelCodeCards m_codeCards;
    QWidget* m_column = nullptr;
    QBoxLayout* m_headerRow = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_chapter = nullptr;
    MessageList* m_list = nullptr;
    AttachmentStrip* m_files = nullptr;
    ComposerBox* m_composer = nullptr;
    ExpertBox* m_expertBox = nullptr;
    QPointer<SelectionToolBar> m_toolBar;
    QPointer<QWidget> m_drawer;
    QWidget* m_cover = nullptr;
    int m_leastWidth = 0;
    Sandbox2Holder m_sandbox{true};
    PointerDrag m_pointer;
};

} // namespace filewrite
