// The page of the route "/project_manager": one AI session of one project. Header (back to the
// session list, project title, session menu, collect star), the message list, the composer (left
// out for "look"), the selection toolbar and, on the right, the preview pane or the chat controls
// popup. Registers the workspace controller unless one is registered; all state lives there.
#pragma once

#include "utils/json.h"
#include <QPointer>
#include <QWidget>
#include <string>

class AttachmentStrip;
class ChatControlsPopup;
class ComposerBox;
class DragAutoScroll;
class ElidedLabel;
class ExpertBox;
class LeftTabCom;
class MessageCard;
class MessageList;
class ProjectManagerController;
class QBoxLayout;
class QPushButton;
class Sandbox;

class ProjectManagerPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectManagerPage(QWidget* parent = nullptr);

    ProjectManagerController& controller() const { return *m_controller; }
    MessageList* messageList() const { return m_list; }
    ComposerBox* composer() const { return m_composer; }
    // The text selected in a message body (copied by Ctrl+C / Meta+C and the toolbar).
    const QString& plainText() const { return m_plainText; }
    LeftTabCom* leftTab() const { return m_leftTab; }
    ExpertBox* expertBox() const { return m_expertBox; }
    AttachmentStrip* attachmentStrip() const { return m_strip; }
    ChatControlsPopup* popup() const { return m_popup; }
    DragAutoScroll* dragAutoScroll() const { return m_drag; }
    // The expert full view of one expert's answer (720 pixels wide, 60 % of the window high).
    void openExpertFullView(const Json& entry, int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildHeader();
    void connectCard(MessageCard* card);
    void refresh();
    void placePanes();
    void addLeftTab(const QString& projectId, const QString& type);
    // Lets the page enter once its messages and its column's unread count came.
    void releaseWhenWhole();
    void nameSessionChip();
    void selectTextChange(const QString& text);
    void copyText(const QString& text);
    void addToKnowledge(const QString& text);
    void send();
    void openSessionMenu();
    void renameSession();
    void deleteSession();
    void backToSessionList();

    ProjectManagerController* m_controller;
    MessageList* m_list = nullptr;
    ComposerBox* m_composer = nullptr;
    Sandbox* m_sandbox = nullptr;
    std::string m_sandboxShown; // the code and tab the pane was built with
    LeftTabCom* m_leftTab = nullptr;
    QWidget* m_loading = nullptr; // "加载中..." in the messages' place until they came
    ExpertBox* m_expertBox = nullptr;
    AttachmentStrip* m_strip = nullptr;
    ChatControlsPopup* m_popup = nullptr;
    DragAutoScroll* m_drag = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_column = nullptr;
    QWidget* m_toolBar = nullptr;
    QBoxLayout* m_titleBox = nullptr;
    ElidedLabel* m_title = nullptr;
    QPushButton* m_sessionChip = nullptr;
    QPushButton* m_star = nullptr;
    QString m_plainText;
};
