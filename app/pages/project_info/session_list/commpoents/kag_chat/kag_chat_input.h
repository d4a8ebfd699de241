// The question field of the question answering: one to five lines, no border, hint "请输入".
// Enter sends, Shift+Enter puts a line break in place of the selection; the keypad's Enter and a
// held key's repeats do nothing. The send arrow shows beside it while the text is not blank.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>

class QPushButton;

class KagChatField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit KagChatField(QWidget* parent = nullptr);

    bool shiftHeld() const { return m_shiftHeld; }
    // Replaces the selection (or inserts at the caret) with one line feed.
    void insertNewLineAtCursor();

signals:
    void sendRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitLines();

    bool m_shiftHeld = false;
};

class KagChatInput : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 752;

    explicit KagChatInput(QWidget* parent = nullptr);

    KagChatField* field() const { return m_field; }
    QPushButton* sendButton() const { return m_send; }
    // Its design width; a narrower dialog narrows it.
    QSize sizeHint() const override;

signals:
    void sendRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KagChatField* m_field;
    QPushButton* m_send;
};
