/*
 * Plays a looping voice icon drawn with QPainter. The constructor reads colour, frame count and
 * frame time from a JSON asset and sets up a timer. The timer runs only between the show and hide
 * events, and each tick advances m_frame, which paintEvent() takes as the number of waves to draw.
 */
#include "widgets/chat/voice/animated_icon.h"

#include "utils/json_fields.h"
#include "widgets/image_view.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace velmora_common {

AnimatedIcon::AnimatedIcon(const QString& asset, QWidget* parent)
    : QWidget(parent)
{
    int frameMs = 300;
    QFile file(ImageView::resourcePath(asset));
    if (file.open(QIODevice::ReadOnly)) {
        // With exceptions off, malformed JSON gives a value that is not an object, so the defaults
        // stay.
        const Json json = Json::parse(file.readAll().toStdString(), nullptr, false);
        if (json.is_object()) {
            if (json.contains("color") && json["color"].is_string())
                m_color = QColor(QString::fromStdString(json["color"].get<std::string>()));
            // At least 1, because the timer takes a remainder by it; 5 becomes 3.
            if (json.contains("frames") && json["frames"].is_number_integer())
                m_frameCount = std::clamp(json["frames"].get<int>(), 1, 3);
            if (json.contains("frameMs") && json["frameMs"].is_number_integer())
                frameMs = std::max(json["frameMs"].get<int>(), 16);
        }
    }
    m_timer.setInterval(frameMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % m_frameCount;
        update();
    });
}

void AnimatedIcon::setTurned(bool turned)
{
    m_turned = turned;
    update();
}

void AnimatedIcon::showEvent(QShowEvent*)
{
    m_frame = 0;
    m_timer.start();
}

void AnimatedIcon::hideEvent(QHideEvent*)
{
    m_timer.stop();
}

void AnimatedIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_turned) {
        // Moves the origin to the bottom right corner, so that the half turn lands back inside the
        // widget.
        painter.translate(width(), height());
        painter.rotate(180);
    }
    // A dot at the left and the waves opening to the right, drawn in a 18 x 19 box.
    painter.scale(width() / 18.0, height() / 19.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QPointF(4, 9.5), 2, 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(m_color, 1.5, Qt::SolidLine, Qt::RoundCap));
    for (int wave = 1; wave <= m_frame; ++wave) {
        const qreal radius = 4.5 * wave;
        // Angles are in sixteenths of a degree: the arc runs from -50 to 50 degrees.
        painter.drawArc(QRectF(4 - radius, 9.5 - radius, 2 * radius, 2 * radius), -50 * 16, 100 * 16);
    }
}

} // namespace velmora_common
