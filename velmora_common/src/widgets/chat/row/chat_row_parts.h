// The small views a message row places: the name-and-time line, the time label above a row and
// the multi-select radio. Each is owned by its parent widget.
#pragma once

#include <QMargins>
#include <QWidget>
#include <optional>

namespace velmora_common {

// One grey line: the nickname (at most 100 w, cut with an ellipsis), a gap, then the time (cut
// with an ellipsis when the line is narrower). Its sizes keep the scale it was built at, as its font.
class ChatNicknameView : public QWidget {
    Q_OBJECT
public:
    ChatNicknameView(std::optional<QString> nickname, QString timeText, QWidget* parent = nullptr);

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
    int m_gap;
    int m_nameRoom;
};

// The time label above a row: grey text in a small rounded light-grey box.
class ChatTimelineView : public QWidget {
    Q_OBJECT
public:
    ChatTimelineView(QString text, QMargins margin = {}, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QMargins m_margin;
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
