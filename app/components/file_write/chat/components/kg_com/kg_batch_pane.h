// The batch-add pane of a knowledge panel: files dropped from the desktop or picked with
// "点击/拖拽添加文件" wait here until "添加(n)" uploads them all at level 0, for the server to
// classify. Floats over its panel while the state's `isShowDragFile` holds. Owned by the panel.
#pragma once

#include <QFrame>
#include <QPointer>

class KgComState;
class QVBoxLayout;
class QPushButton;

class KgBatchPane : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 400;

    KgBatchPane(KgComState* state, QWidget* parent = nullptr);

    void rebuild();
    QPushButton* sendButton() const { return m_send; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<KgComState> m_state;
    QVBoxLayout* m_files;
    QPushButton* m_send;
};
