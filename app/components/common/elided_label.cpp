/*
 * Keeps the text as it was given and derives the drawn line from it on demand: direction controls
 * go, line breaks become spaces, and the rest is elided to the current width. The size hint
 * measures the same cleaned line, so a label given its hinted width is measured by what it draws.
 */
#include "components/common/elided_label.h"

#include "common/theme/dark_theme_provider.h"
#include "res/fonts.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_color(palette().color(QPalette::WindowText))
{
    // The height stays at the hint, while a layout may squeeze the width down to that of the
    // ellipsis.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    m_text = text;
    // The hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QString withoutDirectionControls(const QString& text)
{
    QString plain = text;
    plain.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    });
    return plain;
}

namespace {

// The label's one line: its text without direction controls, each line break (CR LF, CR, LF, the
// Unicode line and paragraph separators, vertical tab, form feed) read as a space.
QString oneLine(const QString& text)
{
    QString line = withoutDirectionControls(text);
    // The pair goes first, so that "a\r\nb" gets one space and not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : line)
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

} // namespace

QString ElidedLabel::shownText() const
{
    // Elided before paintEvent adds the isolate characters, so the cut can never remove the
    // closing one.
    return fontMetrics().elidedText(oneLine(m_text), Qt::ElideRight, width());
}

void ElidedLabel::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize ElidedLabel::sizeHint() const
{
    return {velmora_common::wholeAdvance(font(), oneLine(m_text)), fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {velmora_common::wholeAdvance(font(), QStringLiteral("…")), fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color);
    // First strong isolate ... pop directional isolate: the text takes its own direction only.
    painter.drawText(rect(), int(m_alignment), QChar(0x2068) + shownText() + QChar(0x2069));
}

ElidedLabel* elidedLine(const QString& text, int pixelSize, bool bold, const std::optional<QColor>& color)
{
    auto* label = new ElidedLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    if (color)
        label->setColor(*color);
    else if (!bold)
        label->setColor(currentTheme().secondaryTextColor);
    return label;
}
