// The amendment panel: a header ("文档修改" with its help, the chips "AI知识库" and "修改历史", and
// the close button that asks first while an amendment runs), the body (four numbered boxes of at
// most 500 characters, or the progress once sent), the footer ("生成修改建议", then "执行中..." /
// "去查看") and the preview pane (Sandbox2). Takes the registered AmendmentChatViewController
// (registering one on first use) and starts it for its report. Hosted by the report page's dialog
// and the floating expert window.
#pragma once

#include "components/chat/sandbox2.h"

#include <QPointer>
#include <QWidget>

class AmendmentChatViewController;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class AmendmentChatView : public QWidget {
    Q_OBJECT
public:
    AmendmentChatView(const QString& projectId, const QString& reportId, QWidget* parent = nullptr);
    ~AmendmentChatView() override;

    AmendmentChatViewController* controller() const;
    QPlainTextEdit* box(int index) const;
    QPushButton* actionButton() const { return m_action; }
    Sandbox2* sandbox() const { return m_sandbox.pane(); }

    // The header of the panel and of its knowledge-base dialog; `onClose` runs for "×".
    static QWidget* header(const QString& title, const QString& help, bool chips, std::function<void()> onClose,
        AmendmentChatView* panel = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void rebuildBody();
    void refreshFooter();
    void placePane();
    void closePanel();
    void openKnowledgeDialog();
    void openHistoryDialog();
    QWidget* formBlock(int index);

    QPointer<AmendmentChatViewController> m_controller;
    QWidget* m_column = nullptr;
    QScrollArea* m_body = nullptr;
    QVBoxLayout* m_bodyColumn = nullptr;
    QPushButton* m_action = nullptr;
    QList<QPlainTextEdit*> m_boxes;
    Sandbox2Holder m_sandbox;
};
