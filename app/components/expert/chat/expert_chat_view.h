// The expert panel: a header (the project's name, which goes back one step, and the chosen
// expert's name with the menu "删除当前对话信息"), the expert strip (the drop-down of experts and
// the "关联AI知识库" box), the message list, the attached files and the input box where Enter
// sends, the selection toolbar, the drag auto-scroll and the preview pane (Sandbox2) at the right.
// Takes the registered ExpertChatViewController (registering one on first use) and starts it for
// its project. Hosted by the workspace's side menu and the floating expert window.
#pragma once

#include "components/chat/panel_chat_body.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ComposerBox;
class ExpertChatViewController;
class MessageList;
class QLabel;
class QPushButton;
class QCheckBox;
class SelectionToolBar;

class ExpertChatView : public QWidget {
    Q_OBJECT
public:
    explicit ExpertChatView(const QString& projectId, QWidget* parent = nullptr);
    ~ExpertChatView() override;

    ExpertChatViewController* controller() const;
    MessageList* messageList() const { return m_body->list(); }
    ComposerBox* composer() const { return m_body->composer(); }
    SelectionToolBar* toolBar() const { return m_body->toolBar(); }
    Sandbox2* sandbox() const { return m_body->sandbox(); }
    // The text selected in the cards ("" for none).
    const QString& selectText() const { return m_body->selectText(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildExpertBox();
    void refresh();
    void refreshHeader();
    void refreshExpertBox();
    void openHeaderMenu();
    void openExpertMenu();

    QPointer<ExpertChatViewController> m_controller;
    QWidget* m_column = nullptr;
    QPushButton* m_title = nullptr;
    QPushButton* m_expertButton = nullptr;
    QPushButton* m_expertPicker = nullptr;
    QWidget* m_associationBox = nullptr;
    QCheckBox* m_associationSwitch = nullptr;
    QLabel* m_associationText = nullptr;
    std::unique_ptr<PanelChatBody> m_body;
};
