// The body the chat panels share (expert, external information): the message list with the panel
// card settings and its cards' actions, the file chips, the input box whose Enter sends, the
// selection toolbar (its place a setting) with the drag auto-scroll, and the preview pane
// (Sandbox2) beside the column.
// The panel builds its own header into the column first; the body appends the rest and, when it
// goes, takes the column and the pane with it while the panel is still whole.
#pragma once

#include "components/chat/panel_code_cards.h"
#include "components/chat/panel_layout.h"
#include "components/chat/pointer_drag.h"
#include "components/chat/sandbox2.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class AttachmentPipeline;
class AttachmentStrip;
class ChatEngine;
class ComposerBox;
class MessageCard;
class MessageList;
class PreviewController;
class QVBoxLayout;
class SelectionToolBar;

class PanelChatBody : public QObject {
    Q_OBJECT
public:
    struct Parts {
        ChatEngine* engine = nullptr;
        PreviewController* preview = nullptr;
        AttachmentPipeline* attachments = nullptr;
        std::function<QString()> projectId; // "" once the controller is gone
        // The selection toolbar's corner from the release point (panel_layout's offsets).
        QPointF toolBarOffset = panel_layout::kExpertToolBarOffset;
    };

    // Appends the list, the chips and the input box to `layout` (the layout of `column`, a child
    // of `panel`); the toolbar and the pane are the panel's children.
    PanelChatBody(Parts parts, QWidget* panel, QWidget* column, QVBoxLayout* layout);
    ~PanelChatBody() override;

    MessageList* list() const { return m_list; }
    ComposerBox* composer() const { return m_composer; }
    SelectionToolBar* toolBar() const { return m_toolBar; }
    Sandbox2* sandbox() const { return m_sandbox.pane(); }
    const QString& selectText() const { return m_selectText; }

    // The header's menu "删除当前对话信息" under `anchor`, then "确定要删除该会话信息？": confirmed,
    // `deleteChat` runs and the question closes when it ends; "取消" keeps everything.
    static void openDeleteMenu(QWidget* anchor, std::function<QCoro::Task<bool>()> deleteChat);
    // An answered false, for a `deleteChat` whose controller has gone.
    static QCoro::Task<bool> nothingDeleted();

    // Runs `connectCard` on every card, the present ones and those built later.
    void onEachCard(const std::function<void(MessageCard*)>& connectCard);
    void refreshFiles();
    // The column clear of the pane, the pane (after the preview's change) beside it.
    void placePanes();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectCard(MessageCard* card);
    void send();
    void selectTextChange(const QString& text);
    void onPointer(QObject* watched, QEvent* event);

    QPointer<ChatEngine> m_engine;
    QPointer<PreviewController> m_preview;
    QPointer<AttachmentPipeline> m_attachments;
    std::function<QString()> m_projectId;
    QPointF m_toolBarOffset;
    QWidget* m_panel;
    QWidget* m_column;
    PanelCodeCards m_codeCards;
    MessageList* m_list = nullptr;
    AttachmentStrip* m_files = nullptr;
    ComposerBox* m_composer = nullptr;
    SelectionToolBar* m_toolBar = nullptr;
    Sandbox2Holder m_sandbox;
    QString m_selectText;
    PointerDrag m_pointer;
};
