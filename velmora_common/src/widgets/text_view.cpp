/*
 * Breaks a text into lines itself and paints them one by one, with an optional line limit and
 * ellipsis. layoutLines() is the one source of line breaks: painting, visibleLines() and the
 * height calculation go through it, so the height reported for a width matches the lines drawn at
 * that width. Nothing is cached, so the text is laid out anew on each call.
 */
#include "widgets/text_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace velmora_common {

TextView::TextView(QString text, std::optional<TextStyle> style, std::optional<Qt::Alignment> textAlign,
    std::optional<Overflow> overflow, std::optional<int> maxLines, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_align(textAlign.value_or(Qt::AlignLeft | Qt::AlignTop))
    , m_overflow(overflow)
    , m_maxLines(maxLines)
{
    // Mouse events go to whatever lies beneath, so a text doesn't block a clickable parent.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (m_style)
        setFont(m_style->font(font()));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Lets a layout ask heightForWidth(), since a narrower text wraps into more lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TextView::setText(const QString& text)
{
    m_text = text;
    updateGeometry();
    update();
}

QStringList TextView::layoutLines(int width) const
{
    QStringList lines;
    const int limit = m_maxLines.value_or(-1);
    const QFontMetricsF metrics(font());
    QString text = m_text;
    // QTextLayout breaks a line at a line separator but not at a newline.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(qMax(1, width));
        QString part = text.mid(line.textStart(), line.textLength());
        if (part.endsWith(QChar::LineSeparator))
            part.chop(1);
        if (limit > 0 && lines.size() == limit - 1) {
            // On the last permitted line the rest of the paragraph is looked at, not just the part
            // that was wrapped. With no further break, breakAt is -1 and left() returns all of the
            // rest.
            const QString rest = text.mid(line.textStart());
            const qsizetype breakAt = rest.indexOf(QChar::LineSeparator);
            const QString shown = rest.left(breakAt);
            // Text is left over when characters follow the break or the paragraph is too wide; a
            // closing break alone doesn't count. With a limit of 1, ellipsis and enough width, "a"
            // and "b" on two lines show "a…", while "a" with a trailing newline shows "a".
            const bool more = (breakAt >= 0 && breakAt < rest.size() - 1) || metrics.horizontalAdvance(shown) > width;
            if (!more)
                part = shown;
            else if (m_overflow == Overflow::Ellipsis) // "…" also when what follows is a line of its own
                part = metrics.elidedText(shown + QChar(0x2026), Qt::ElideRight, width);
            lines.append(part);
            break;
        }
        lines.append(part);
    }
    layout.endLayout();
    return lines;
}

QStringList TextView::visibleLines() const
{
    return layoutLines(width());
}

int TextView::heightForWidth(int width) const
{
    const QFontMetricsF metrics(font());
    // An empty text still takes the height of one line.
    return int(std::ceil(metrics.lineSpacing() * qMax<qsizetype>(1, layoutLines(width).size())));
}

QSize TextView::sizeHint() const
{
    const QFontMetricsF metrics(font());
    int widest = 0;
    for (const QString& line : m_text.split(QLatin1Char('\n')))
        widest = qMax(widest, int(std::ceil(metrics.horizontalAdvance(line))));
    return {widest, heightForWidth(widest)};
}

QSize TextView::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

void TextView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_style ? m_style->color : palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const QStringList lines = visibleLines();
    const qreal total = metrics.lineSpacing() * lines.size();
    qreal y = 0;
    // Three lines of 20 in a height of 100 start at y = 20 when centred, at 40 when aligned to the
    // bottom and otherwise at 0.
    if (m_align & Qt::AlignVCenter)
        y = (height() - total) / 2;
    else if (m_align & Qt::AlignBottom)
        y = height() - total;
    const Qt::Alignment horizontal = m_align & Qt::AlignHorizontal_Mask;
    for (const QString& line : lines) {
        // No wrap flag is passed, so drawing adds no breaks beyond those of layoutLines().
        painter.drawText(QRectF(0, y, width(), metrics.lineSpacing()), int(horizontal | Qt::AlignVCenter), line);
        y += metrics.lineSpacing();
    }
}

} // namespace velmora_common
