// The chat input's text field: shows each mention token of its raw text ("@" + id + " ",
// "@AtAllTag ") as "@" + name + " " in the mention style, as one piece that the cursor does not
// enter and that one Backspace or Delete removes whole; Backspace takes a whole character (a flag,
// a family, a keycap), which draws as one glyph. `rawText()` gives the text with the tokens. Plain
// text only: pasted rich text arrives as plain text.
#pragma once

#include "res/styles.h"

#include <QHash>
#include <QTextEdit>

namespace velmora_common {

class MentionTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit MentionTextEdit(QWidget* parent = nullptr);

    void setAtNameMap(const QHash<QString, QString>& atNameMap);
    const QHash<QString, QString>& atNameMap() const { return m_atNameMap; }
    void setMentionStyle(const TextStyle& style);

    // Replaces the content with a raw text.
    void setRawText(const QString& text);
    // Inserts a raw text (plain pieces and mention tokens) at the cursor.
    void insertRawText(const QString& text);
    // The content with every mention as its raw token.
    QString rawText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // The mention piece that holds the position (`inside` true: strictly inside it), as a
    // selection of the whole piece; a null cursor when there is none.
    QTextCursor mentionAt(int position, bool before) const;
    void keepCursorOutOfMentions();

    QHash<QString, QString> m_atNameMap;
    TextStyle m_mentionStyle;
    int m_nextMentionId = 1;
};

} // namespace velmora_common
