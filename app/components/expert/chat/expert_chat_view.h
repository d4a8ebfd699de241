// The expert panel: a header (the project's name, which goes back one step, and the chosen
// expert's name with the menu "删除当前对话信息"), the expert strip (the drop-down of experts and
// the "关联AI知识库" box), the message list, the attached files and the input box where Enter
// sends, the selection toolbar, the drag auto-scroll and the preview pane (Sandbox2) at the right.
// Takes the registered ExpertChatViewController (registering one on first use) and starts it for
// its project. Hosted by the workspace's side menu and the floating expert window.
#pragma once

#include "components/chat/message_card.h"
#include "components/chat/panel_code_cards.h"
#include "components/chat/sandbox2.h"

#include <QPointer>
#include <QWidget>

class ComposerBox;
class ExpertChatViewController;
class MessageList;
class QLabel;
class QPushButton;
class AttachmentStrip;
class QCheckBox;
class SelectionToolBar;

class ExpertChatView : public QWidget {
    Q_OBJECT
public:
    explicit ExpertChatView(const QString& projectId, QWidget* parent = nullptr);
    ~ExpertChatView() override;

    ExpertChatViewController* controller() const;
    MessageList* messageList() const { return m_list; }
    ComposerBox* composer() const { return m_composer; }
    SelectionToolBar* toolBar() const { return m_toolBar; }
    Sandbox2* sandbox() const { return m_sandbox.pane(); }
    // The text selected in the cards ("" for none).
    const QString& selectText() const { return m_selectText; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildExpertBox();
    void refresh();
    void refreshHeader();
    void refreshExpertBox();
    void refreshFiles();
    void placePanes();
    void connectCard(MessageCard* card);
    void send();
    void openHeaderMenu();
    void openExpertMenu();
    void selectTextChange(const QString& text);
    void onPointer(QObject* watched, QEvent* event);

    QPointer<ExpertChatViewController> m_controller;
    PanelCodeCards m_codeCards;
    QWidget* m_column = nullptr;
    QPushButton* m_title = nullptr;
    QPushButton* m_expertButton = nullptr;
    QPushButton* m_expertPicker = nullptr;
    QWidget* m_associationBox = nullptr;
    QCheckBox* m_associationSwitch = nullptr;
    QLabel* m_associationText = nullptr;
    MessageList* m_list = nullptr;
    AttachmentStrip* m_files = nullptr;
    ComposerBox* m_composer = nullptr;
    SelectionToolBar* m_toolBar = nullptr;
    Sandbox2Holder m_sandbox;
    QString m_selectText;
    bool m_dragging = false;
};
