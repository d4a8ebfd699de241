/*
 * Lays out and paints a vertical chain of step boxes from a JSON list. setNodes() turns each
 * record into a mark, a title and a question with its measured height, then fixes the widget's
 * height from the sum of the boxes. paintEvent() walks the same steps with the same box heights,
 * so measuring and drawing must change together. The clock runs just while some step has the
 * running mark, and its repaints turn the arc.
 */
#include "pages/project_info/session_list/commpoents/kag_chat/kag_steps_flow.h"

#include "common/theme/dark_theme_provider.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kStepHeader = 30;
constexpr int kStepPadding = 8;

// Gives an empty text when the step is no object, the key is absent or the value is no string, so
// a malformed record still gets a box.
QString stepText(const Json& step, const char* key)
{
    const auto value = step.is_object() ? step.value(key, Json()) : Json();
    return value.is_string() ? kag_grants::textOf(value) : QString();
}

// Shared by setNodes(), which measures, and paintEvent(), which draws; with different fonts the
// wrapped question would no longer fit its measured height.
QFont stepFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(14);
    return font;
}

} // namespace

KagStepsFlow::KagStepsFlow(QWidget* parent)
    : QWidget(parent)
    , m_clock(new KagTurnClock(this))
{
    setObjectName(QStringLiteral("kagStepsFlow"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void KagStepsFlow::setNodes(const Json& nodes)
{
    if (nodes == m_nodes)
        return;
    m_nodes = nodes;
    m_steps.clear();
    const QFontMetrics metrics(stepFont(*this));
    bool running = false;
    if (nodes.is_array())
        for (const auto& node : nodes) {
            Step step{kag_marks::ofStepState(stepText(node, "state")), stepText(node, "title"),
                stepText(node, "question"), 0};
            // Wraps at the width paintEvent() draws with, 200 - 2 * 8 = 184 px; the 10000 is only
            // room to grow downwards.
            step.questionHeight
                = metrics
                      .boundingRect(QRect(0, 0, kBoxWidth - 2 * kStepPadding, 10000), Qt::TextWordWrap, step.question)
                      .height();
            running = running || step.mark == kag_marks::Mark::Running;
            m_steps.push_back(std::move(step));
        }
    // An empty list, or a value that is no array, ends here with no steps: the clock stops and the
    // height becomes 0.
    m_clock->setRunning(running);
    setFixedHeight(sizeHint().height());
    updateGeometry();
    update();
}

// A question 40 px high gives 30 + 40 + 2 * 8 = 86, and 126 with the connector that sizeHint()
// adds.
int KagStepsFlow::boxHeight(const Step& step) const
{
    return kStepHeader + step.questionHeight + 2 * kStepPadding;
}

QSize KagStepsFlow::sizeHint() const
{
    int height = 0;
    for (const Step& step : m_steps)
        height += boxHeight(step) + kConnector;
    return {kBoxWidth, height};
}

void KagStepsFlow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(stepFont(*this));
    const ThemeData& theme = currentTheme();
    const QColor border = theme.dark ? QColor(0x4A, 0x4D, 0x55) : QColor(0xDC, 0xDF, 0xE6);
    // Centres the column: a widget 500 px wide starts its boxes at 150.
    const qreal left = (width() - kBoxWidth) / 2.0;
    qreal top = 0;
    for (const Step& step : m_steps) {
        const QRectF box(left, top, kBoxWidth, boxHeight(step));
        const QRectF frame = box.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme.cardColor);
        painter.drawRoundedRect(frame, 10, 10);
        QPainterPath header;
        header.addRoundedRect(QRectF(box.left(), box.top(), box.width(), kStepHeader), 10, 10);
        header.addRect(QRectF(box.left(), box.top() + kStepHeader / 2.0, box.width(), kStepHeader / 2.0));
        // The added rectangle squares off the header's lower corners. It overlaps the rounded one,
        // and under the path's default odd-even rule that overlap would stay unfilled without
        // simplified().
        painter.fillPath(header.simplified(), theme.dark ? QColor(0x3A, 0x3D, 0x44) : QColor(0xF2, 0xF3, 0xF5));
        // The border comes after the header, whose fill would otherwise cover its upper part. The
        // brush is cleared so that neither the card nor the tick of a finished step gets filled.
        painter.setPen(QPen(border, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 10, 10);
        kag_marks::paint(painter, QRectF(box.left() + 8, box.top() + 7, 16, 16), step.mark, m_clock->turn());
        painter.setPen(theme.colorScheme.onSurface);
        // Leaves 30 px on the left for the mark and 8 px on the right, so a title is elided beyond
        // 162 px.
        const QRectF titleBox(box.left() + 30, box.top(), box.width() - 38, kStepHeader);
        painter.drawText(titleBox, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(step.title, Qt::ElideRight, int(titleBox.width())));
        painter.drawText(QRectF(box.left() + kStepPadding, box.top() + kStepHeader + kStepPadding,
                             box.width() - 2 * kStepPadding, step.questionHeight),
            Qt::TextWordWrap, step.question);
        painter.setPen(QPen(border, 1));
        const qreal x = box.center().x();
        painter.drawLine(QPointF(x, box.bottom()), QPointF(x, box.bottom() + kConnector));
        top = box.bottom() + kConnector;
    }
}
