// The spreadsheet assistant's chat: the current conversation's messages as bubbles (SheetBubble)
// and the input with its send button (Enter breaks the line; only the button sends). On every
// controller update each bubble shows its message in place when it can (the same side, its text
// extended) and is built again otherwise; a piece of an answer touches its own bubble only. Owned
// by the page.
#pragma once

#include <QWidget>

class ProjectExcelController;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SheetBubble;

class SheetChatView : public QWidget {
    Q_OBJECT
public:
    explicit SheetChatView(ProjectExcelController* controller, QWidget* parent = nullptr);

    QPlainTextEdit* input() const { return m_input; }
    QPushButton* sendButton() const { return m_send; }
    // The bubbles in list order.
    const QList<SheetBubble*>& bubbles() const { return m_bubbles; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // At most 75 % of the window's width and no wider than the list, 200 at the least.
    int widestBubble() const;
    void rebuild();
    // The bubbles whose messages `ids` name (the engine's rebuild ids).
    void rebuildBubbles(const QStringList& ids);
    // Shows message `index` in its bubble, built again when it cannot show it in place.
    void showBubble(int index);
    void retire(SheetBubble* bubble);

    ProjectExcelController* m_controller;
    QScrollArea* m_scroll;
    QVBoxLayout* m_list;
    QPlainTextEdit* m_input;
    QPushButton* m_send;
    QList<SheetBubble*> m_bubbles;
};
