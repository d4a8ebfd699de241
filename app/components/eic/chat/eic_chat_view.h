// The external-information ("外部信息收集") panel: a 30-pixel strip, a header (the project's name
// and the chip "外部信息收集" with the menu "删除当前对话信息"), then the shared panel body: the
// message list, the attached files, the input box where Enter sends, the selection toolbar, the
// drag auto-scroll and the preview pane (Sandbox2) at the right. Takes the registered
// EICChatViewController (registering one on first use) and starts it for its project. Hosted by
// the material panel's section "外部信息收集".
#pragma once

#include "components/chat/panel_chat_body.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ComposerBox;
class EICChatViewController;
class MessageList;
class QLabel;
class QPushButton;
class SelectionToolBar;

class EICChatView : public QWidget {
    Q_OBJECT
public:
    explicit EICChatView(const QString& projectId, QWidget* parent = nullptr);
    ~EICChatView() override;

    EICChatViewController* controller() const;
    MessageList* messageList() const { return m_body->list(); }
    ComposerBox* composer() const { return m_body->composer(); }
    Sandbox2* sandbox() const { return m_body->sandbox(); }
    SelectionToolBar* toolBar() const { return m_body->toolBar(); }
    // The text selected in the cards ("" for none).
    const QString& selectText() const { return m_body->selectText(); }
    QPushButton* chip() const { return m_chip; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    void refresh();
    void openHeaderMenu();

    QPointer<EICChatViewController> m_controller;
    QWidget* m_column = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_chip = nullptr;
    std::unique_ptr<PanelChatBody> m_body;
};
