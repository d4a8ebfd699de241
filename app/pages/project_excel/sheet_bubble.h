// One message of the spreadsheet assistant as a bubble: the user's on the right in light blue, the
// others on the left in light grey, rounded, at most `widest` wide (a short text keeps its one
// line, a long one wraps there), the text selectable and copied with Ctrl+C; under an answer the
// spinner of a file still being made or the "下载内容" button. A message whose text extends the
// one shown is shown in place: only the new text is added. Owned by the chat view.
#pragma once

#include "utils/json.h"
#include <QWidget>

class AnswerBody;
class QVBoxLayout;

class SheetBubble : public QWidget {
    Q_OBJECT
public:
    SheetBubble(const Json& message, int widest, QWidget* parent = nullptr);

    // Whether `message` can be shown in place: the same side, and a text that extends this one's.
    bool canShow(const Json& message) const;
    // Shows `message`, which canShow.
    void showMessage(const Json& message);
    // The widest the bubble may be, as the window changes.
    void setWidest(int widest);
    AnswerBody* text() const { return m_text; }
    // Under a question whose send failed, "发送失败" and "重新发送"; under a cut answer, what cut it.
    void showMarks(bool sendFailed, const QString& cutReason);

signals:
    void downloadClicked();
    void resendClicked();

private:
    enum class File { None, Making, Made };
    void showFile(File file);
    // A short text keeps its one line; a long one wraps at the widest bubble.
    void fitWidth();

    bool m_mine;
    int m_widest;
    QWidget* m_frame;
    AnswerBody* m_text;
    QVBoxLayout* m_column;
    File m_file = File::None;
    QWidget* m_fileWidget = nullptr;
    QWidget* m_mark = nullptr;
    QString m_markShown; // what m_mark shows ("" none, "unsent", or the cut's reason)
};
