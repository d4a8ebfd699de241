// A read-only text view with an optional style, alignment, line limit and ellipsis. Taps pass
// through it to the view behind. Owned by its parent widget.
#pragma once

#include "res/styles.h"

#include <QWidget>
#include <optional>

namespace velmora_common {

class TextView : public QWidget {
    Q_OBJECT
public:
    enum class Overflow { Clip, Ellipsis };

    explicit TextView(QString text, std::optional<TextStyle> style = std::nullopt,
        std::optional<Qt::Alignment> textAlign = std::nullopt, std::optional<Overflow> overflow = std::nullopt,
        std::optional<int> maxLines = std::nullopt, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // The lines as shown at the current width (after the line limit and ellipsis).
    QStringList visibleLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList layoutLines(int width) const;

    QString m_text;
    std::optional<TextStyle> m_style;
    Qt::Alignment m_align;
    std::optional<Overflow> m_overflow;
    std::optional<int> m_maxLines;
};

} // namespace velmora_common
