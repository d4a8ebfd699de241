// One picture of the preview: loaded from its address, fitted inside the page, zoomed by the wheel
// or a pinch between kMinScale and kMaxScale; a zoom may overshoot to kMinOvershoot/kMaxOvershoot
// and springs back to the nearest bound. Owned by the preview.
#pragma once

#include "framework/one_shot_timer.h"

#include <QPointF>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>
#include <memory>

namespace velmora_common {

class LoadingImage;

class ZoomableImage : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMinScale = 0.8;
    static constexpr qreal kMaxScale = 5;
    static constexpr qreal kMinOvershoot = 0.64;
    static constexpr qreal kMaxOvershoot = 6;
    static constexpr std::chrono::milliseconds kSettle{150}; // from the last zoom to the spring back

    explicit ZoomableImage(const QUrl& url, QWidget* parent = nullptr);

    LoadingImage* picture() const { return m_picture; }
    qreal scale() const { return m_scale; }
    // Multiplies the scale (kept within the overshoot bounds); the spring back follows shortly.
    void zoomBy(qreal factor);
    // Moves a zoomed picture.
    void panBy(const QPointF& delta);
    // Back to unscaled and centred.
    void reset();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    void springBack();

    LoadingImage* m_picture = nullptr;
    qreal m_scale = 1;
    QPointF m_pan;
    const std::unique_ptr<OneShotTimer> m_settle = OneShotTimer::create();
    QVariantAnimation m_spring;
};

} // namespace velmora_common
