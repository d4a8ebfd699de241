// The small views a message row places: the name-and-time line, the time label above a row and
// the multi-select radio. Each is owned by its parent widget.
#pragma once

#include <QColor>
#include <QMargins>
#include <QWidget>
#include <optional>

namespace velmora_common {

// The colours of a row's names and times and of the time chip above it: the design's grey on its
// light chip unless the page gives its theme's.
struct ChatNoteColors {
    QColor text = QColor(0x8E, 0x9A, 0xB0);
    QColor chipGround = QColor(0xF4, 0xF5, 0xF7);
};

// One grey line: the nickname (at most 100 w, cut with an ellipsis), a gap, then the time (cut
// with an ellipsis when the line is narrower). Its sizes keep the scale it was built at, as its font.
class ChatNicknameView : public QWidget {
    Q_OBJECT
public:
    ChatNicknameView(
        std::optional<QString> nickname, QString timeText, ChatNoteColors colors = {}, QWidget* parent = nullptr);

    // The nickname and the time as drawn (elided; the nickname empty without one).
    QString shownNickname() const;
    QString shownTime() const;
    const QString& timeText() const { return m_timeText; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int timeLeft() const; // where the time starts

    std::optional<QString> m_nickname;
    QString m_timeText;
    ChatNoteColors m_colors;
    int m_gap;
    int m_nameRoom;
};

// The time label above a row: grey text in a small rounded box.
class ChatTimelineView : public QWidget {
    Q_OBJECT
public:
    ChatTimelineView(QString text, QMargins margin = {}, ChatNoteColors colors = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QMargins m_margin;
    ChatNoteColors m_colors;
};

// The multi-select tick: 20 w x 20 h; presses pass through it to the row.
class ChatRadio : public QWidget {
    Q_OBJECT
public:
    explicit ChatRadio(bool checked, bool enabled = true, QWidget* parent = nullptr);

    bool checked() const { return m_checked; }
    QString imageName() const;

private:
    bool m_checked;
};

} // namespace velmora_common
