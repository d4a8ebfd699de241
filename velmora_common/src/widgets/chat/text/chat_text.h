// The text of a text or mention message in a row: HTML tags and entities become single spaces,
// lines may break between any two characters, the bracket codes ("[]") are drawn in the
// highlight style, an emoji sequence draws as one glyph, and the plain text drawn is reported to
// a callback. Laid out with one QTextLayout, at most `maxWidth` wide; plain text only, so no
// markup of a peer runs.
#pragma once

#include "res/styles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <functional>
#include <memory>

namespace velmora_common {

enum class PatternType { at, atAll, email };
enum class TextModel { match };
QString patternTypeName(PatternType type);
QString textModelName(TextModel model);

struct MatchPattern {
    PatternType type;
};

// One piece of a matched text.
struct MatchPiece {
    QString text;
    bool matched = false;

    friend bool operator==(const MatchPiece&, const MatchPiece&) = default;
};

class MatchTextView : public QWidget {
    Q_OBJECT
public:
    MatchTextView(QString text, TextStyle textStyle, TextStyle matchedStyle, QHash<QString, QString> atNameMap,
        std::function<void(const QString&)> onVisibleText = {}, QWidget* parent = nullptr);

    // Every HTML tag ("<" to the next ">") and character entity ("&...;") becomes one space.
    static QString stripHtmlIfNeeded(const QString& text);
    // The pieces of a message text: matches of the bracket-code pattern highlighted.
    static QList<MatchPiece> matchModel(const QString& text, const QHash<QString, QString>& atNameMap);

    const QList<MatchPiece>& pieces() const { return m_pieces; }
    QString plainText() const { return m_plain; }
    // The text of each laid-out line at the current width.
    QStringList lines() const;
    // The glyphs drawn at the current width.
    QList<QGlyphRun> glyphRuns() const;

    // The text selected by dragging over the view; empty when none.
    QString selectedText() const;
    void clearSelection();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // A drag selects text; a press without a drag stays a tap for the row (passed on).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Lays the text out at `width`; the height used.
    qreal layoutAt(qreal width) const;
    // The text position under a point of the view.
    int positionAt(const QPointF& point) const;

    QList<MatchPiece> m_pieces;
    QString m_plain;
    TextStyle m_textStyle;
    TextStyle m_matchedStyle;
    std::unique_ptr<QTextLayout> m_layout;
    int m_anchor = -1;
    int m_cursor = -1;
};

// A message text: ordinary text in `style` (or 17 sp dark), highlights in 17 sp blue.
class ChatText : public MatchTextView {
    Q_OBJECT
public:
    ChatText(QString text, std::optional<TextStyle> style, QHash<QString, QString> atNameMap,
        std::function<void(const QString&)> onVisibleText = {}, QWidget* parent = nullptr);
};

} // namespace velmora_common
