// The text field of a chat composer: Enter and Shift+Enter insert one line break (replacing the
// selection) and never send (unless Enter sends, the panels' setting); pasted text gets plain "\n"
// line breaks; a paste that carries files or an image inserts no text and is handed on as
// `attachmentsPasted`. Grows from 1 to 5 lines (another range when set), or stands at 20 lines in
// the big mode. An emoji sequence draws as one glyph. Owned by its composer box.
#pragma once

#include <QPlainTextEdit>

class ComposerField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ComposerField(QWidget* parent = nullptr);

    // The panels' keys: the main Enter sends (once while held), Shift+Enter inserts one line break,
    // the keypad's Enter does nothing.
    void setEnterSends(bool sends) { m_enterSends = sends; }
    void setBig(bool big);
    // The fewest and the most lines shown outside the big mode.
    void setLineRange(int fewest, int most);
    bool isBig() const { return m_big; }
    // The shown height in lines for the current text and mode.
    int shownLines() const;
    // Replaces the selection (or inserts at the caret) with one line break.
    void insertNewLineAtCursor();
    // "\r\n", a lone "\r" and "\n" become "\n".
    static QString normaliseLineBreaks(QString text);

signals:
    void attachmentsPasted(const QMimeData* source);
    void sendPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The laid-out lines of the text (at least one).
    int textLines() const;
    void fitHeight();

    bool m_big = false;
    bool m_enterSends = false;
    int m_fewestLines = 1;
    int m_mostLines = 5;
};
