/*
 * Paints a job's log as a timeline, with a status mark and connector on the left and the step's
 * name and trace text on the right. setSteps() stores the JSON list itself, starts the clock if
 * some step is running and asks for a new layout. Heights are not stored: stepHeight() measures
 * the wrapped texts for a given width, both for the layout through heightForWidth() and for each
 * paint. Its fonts and text width must therefore match those in paintEvent().
 */
#include "pages/project_info/session_list/commpoents/kag_task/kag_log_timeline.h"

#include "common/theme/dark_theme_provider.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_marks.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include <QPainter>

namespace {

constexpr int kLogIndent = 30;
constexpr int kLogGap = 20;

// A step that is no object, an absent key and a value that is no string all give an empty text.
QString kagStepText(const Json& step, const char* key)
{
    const auto value = step.is_object() ? step.value(key, Json()) : Json();
    return value.is_string() ? kag_grants::textOf(value) : QString();
}

QFont kagLogFont(const QWidget& widget, int points, bool bold)
{
    QFont font = widget.font();
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

namespace kag_log {

// Returns the highest finished index, even with unfinished steps before it: FINISH, RUNNING,
// FINISH, WAITING gives 2. Without a finished step it gives 0, the same as when only the first is
// finished.
int lastFinishedPosition(const Json& steps)
{
    int last = 0;
    if (steps.is_array())
        for (size_t i = 0; i < steps.size(); ++i)
            if (kagStepText(steps[i], "status") == QLatin1String("FINISH"))
                last = int(i);
    return last;
}

QColor connectorColour(int index, int count, int lastFinished)
{
    if (index == count - 1)
        return Qt::transparent;
    return index <= lastFinished ? QColor(0x09, 0x84, 0xF9) : QColor(0xC0, 0xC4, 0xCC);
}

} // namespace kag_log

KagLogTimeline::KagLogTimeline(QWidget* parent)
    : QWidget(parent)
    , m_clock(new KagTurnClock(this))
{
    setObjectName(QStringLiteral("kagLogTimeline"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Makes layouts ask heightForWidth(), since a narrower widget wraps the texts into more lines
    // and needs more height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void KagLogTimeline::setSteps(const Json& steps)
{
    // m_steps is an array from here on, so the other methods can index and count it without
    // checking.
    m_steps = steps.is_array() ? steps : Json::array();
    bool running = false;
    for (const auto& step : m_steps)
        running = running || kagStepText(step, "status") == QLatin1String("RUNNING");
    m_clock->setRunning(running);
    updateGeometry();
    update();
}

int KagLogTimeline::stepHeight(int index, int width) const
{
    const auto& step = m_steps[size_t(index)];
    // The 40 px minimum keeps the wrapping width positive in a very narrow widget: a width of 400
    // leaves 370 for text, a width of 50 still 40.
    const int textWidth = std::max(40, width - kLogIndent);
    const QFontMetrics name(kagLogFont(*this, 16, true));
    const QFontMetrics log(kagLogFont(*this, 14, false));
    // A name 24 px high and a log of 60 px give 24 + 60 + 2 * 20 = 124; one gap separates the two
    // texts, the other the steps.
    return name.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, kagStepText(step, "name")).height()
        + log.boundingRect(QRect(0, 0, textWidth, 100000), Qt::TextWordWrap, kagStepText(step, "traceLog")).height()
        + 2 * kLogGap;
}

int KagLogTimeline::heightForWidth(int width) const
{
    int height = 0;
    for (int i = 0; i < int(m_steps.size()); ++i)
        height += stepHeight(i, width);
    return height;
}

QSize KagLogTimeline::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void KagLogTimeline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeData& theme = currentTheme();
    const int count = int(m_steps.size());
    const int lastFinished = kag_log::lastFinishedPosition(m_steps);
    int top = 0;
    for (int i = 0; i < count; ++i) {
        const auto& step = m_steps[size_t(i)];
        const int height = stepHeight(i, width());
        painter.setPen(QPen(kag_log::connectorColour(i, count, lastFinished), 1));
        // Runs below the centre of the 16 px mark, starting 2 px under it, down to the top of the
        // next step.
        painter.drawLine(QPointF(8, top + 18), QPointF(8, top + height));
        const QString status = kagStepText(step, "status");
        if (status == QLatin1String("FINISH")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0x10, 0xDC, 0x60));
            painter.drawEllipse(QRectF(0, top, 16, 16));
            painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // A polyline is not filled, so the green brush set for the disc does not affect the
            // tick.
            painter.drawPolyline(QPolygonF({QPointF(4, top + 8), QPointF(7, top + 11), QPointF(12, top + 5)}));
        } else if (status == QLatin1String("RUNNING")) {
            // Inset by 2 px so that the arc shares its centre with the 16 px discs of the other
            // states.
            kag_marks::paint(painter, QRectF(2, top + 2, 12, 12), kag_marks::Mark::Running, m_clock->turn());
        } else if (status == QLatin1String("WAITING")) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xC0, 0xC4, 0xCC));
            painter.drawEllipse(QRectF(0, top, 16, 16));
            painter.setPen(Qt::white);
            painter.setFont(kagLogFont(*this, 10, false));
            // A waiting step shows its position counted from 1. A status other than these three
            // gets no mark, only its line and texts.
            painter.drawText(QRectF(0, top, 16, 16), Qt::AlignCenter, QString::number(i + 1));
        }
        const int textWidth = std::max(40, width() - kLogIndent);
        painter.setPen(theme.colorScheme.onSurface);
        painter.setFont(kagLogFont(*this, 16, true));
        // fontMetrics() follows the font set just before, so this box has the name height that
        // stepHeight() counted.
        const QRect nameBox = painter.fontMetrics().boundingRect(
            QRect(kLogIndent, top, textWidth, 100000), Qt::TextWordWrap, kagStepText(step, "name"));
        painter.drawText(nameBox, Qt::TextWordWrap, kagStepText(step, "name"));
        painter.setPen(theme.hintColor);
        painter.setFont(kagLogFont(*this, 14, false));
        // The full step height is more than the log needs, since `height` already includes its
        // text; the next step still starts at top + height.
        painter.drawText(QRect(kLogIndent, nameBox.bottom() + kLogGap, textWidth, height), Qt::TextWordWrap,
            kagStepText(step, "traceLog"));
        top += height;
    }
}
