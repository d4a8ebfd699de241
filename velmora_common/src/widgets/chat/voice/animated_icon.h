// The running voice icon: three painted frames (a dot, then one and two waves) in the colour of
// its animation asset (assets/anim/voice_*.json: colour and frame time), turned by 180 degrees
// when asked. Owned by its parent widget.
#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace velmora_common {

class AnimatedIcon : public QWidget {
    Q_OBJECT
public:
    // `asset` is an animation path such as "assets/anim/voice_blue.json"; an unreadable asset
    // paints in grey at 300 ms a frame.
    explicit AnimatedIcon(const QString& asset, QWidget* parent = nullptr);

    void setTurned(bool turned);
    bool isTurned() const { return m_turned; }
    bool isRunning() const { return m_timer.isActive(); }
    const QColor& color() const { return m_color; }
    int frame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color = Qt::gray;
    int m_frameCount = 3;
    int m_frame = 0;
    bool m_turned = false;
    QTimer m_timer;
};

} // namespace velmora_common
