/*
 * Draws an on/off switch over a checkable button. The checked state decides where the knob rests,
 * and the animation only carries its place between 0 (off) and 1 (on). Taps arrive in
 * nextCheckState and changes from code in checkStateSet.
 */
#include "components/common/ios_switch.h"

#include "common/theme/theme_data.h"

#include <QPainter>
#include <QSignalBlocker>

IosSwitch::IosSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_slide.setDuration(kAnimationMs);
    m_slide.setEasingCurve(QEasingCurve::InOutCubic);
    m_slide.setStartValue(0.0);
    m_slide.setEndValue(0.0);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void IosSwitch::setCheckedSilently(bool on)
{
    if (on == isChecked())
        return;
    // With signals blocked, toggled is not emitted, so its listeners do not take this change for a
    // user's.
    const QSignalBlocker blocker(this);
    setChecked(on);
    m_slide.stop();
    m_slide.setStartValue(on ? 1.0 : 0.0);
    m_slide.setEndValue(on ? 1.0 : 0.0);
    update();
}

QSize IosSwitch::sizeHint() const
{
    return {51, 31};
}

// A change made in code (setChecked) jumps; a tap slides.
void IosSwitch::checkStateSet()
{
    m_slide.stop();
    m_slide.setStartValue(isChecked() ? 1.0 : 0.0);
    m_slide.setEndValue(isChecked() ? 1.0 : 0.0);
    update();
}

void IosSwitch::nextCheckState()
{
    // Read before the state flips, so a tap during a slide turns back from where the knob is, for
    // example from 0.6 to 0.
    const double from = m_slide.currentValue().isValid() ? m_slide.currentValue().toDouble() : 0.0;
    QAbstractButton::nextCheckState();
    m_slide.stop();
    m_slide.setStartValue(from);
    m_slide.setEndValue(isChecked() ? 1.0 : 0.0);
    m_slide.start();
}

void IosSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At rest the checked state is used, not the animation's last value.
    const double place = m_slide.state() == QAbstractAnimation::Running ? m_slide.currentValue().toDouble()
                                                                        : (isChecked() ? 1.0 : 0.0);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    const QColor off(0xE9, 0xE9, 0xEA);
    QColor ground;
    // Each channel is mixed by the knob's place, so the track changes colour along with the slide.
    ground.setRgbF(off.redF() + (kAccentColor.redF() - off.redF()) * place,
        off.greenF() + (kAccentColor.greenF() - off.greenF()) * place,
        off.blueF() + (kAccentColor.blueF() - off.blueF()) * place);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? ground : ground.lighter(115));
    painter.drawRoundedRect(track, radius, radius);
    // At the hinted 51 by 31 the track is 49 by 29 and the knob 25, so its left edge travels 20
    // pixels, from 3 to 23.
    const qreal knob = track.height() - 4;
    const QRectF knobRect(track.left() + 2 + (track.width() - knob - 4) * place, track.top() + 2, knob, knob);
    painter.setBrush(QColor(0, 0, 0, 30));
    painter.drawEllipse(knobRect.translated(0, 1));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}
