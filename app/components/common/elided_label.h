// A one-line label that cuts its text with an ellipsis when it does not fit. Owned by its parent.
// Its text (names, message previews: outside text) is drawn without its explicit direction
// controls and isolated, so that a U+202E can neither reverse it nor what stands beside it, and on
// one line: a line break in it reads as a space.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The text as drawn at the current width (without direction controls; isolated when painted).
    QString shownText() const;
    void setColor(const QColor& color);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return m_alignment; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// `text` without the explicit direction controls (embeddings, overrides, isolates, U+202A to
// U+202E and U+2066 to U+2069), the rest unchanged.
QString withoutDirectionControls(const QString& text);

// A label of one line `pixelSize` high, in `color` if given; else bold in the theme's text colour,
// or grey.
ElidedLabel* elidedLine(
    const QString& text, int pixelSize, bool bold, const std::optional<QColor>& color = std::nullopt);
