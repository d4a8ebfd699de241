// The full-window picture preview of a chat: with several pictures a strip of pages 50 apart that
// a horizontal drag or the arrow keys switch; each picture zooms by wheel or pinch. A tap closes
// it, a vertical drag slides the picture out (past a sixth of the height it closes), a long press
// or the context menu offers the picture shown. Owned by the route that shows it.
#pragma once

#include "framework/one_shot_timer.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace velmora_common {

class LoadingImage;
class ZoomableImage;

class ChatPicturePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kLongPress{500};
    static constexpr int kDragDistance = 80;
    static constexpr int kPageGap = 50;
    static constexpr int kSlideBackMs = 500;

    // `index` is clamped into the list; `onLongPress` gets the address of the picture shown.
    ChatPicturePreview(
        int index, QStringList urls, std::function<void(const QString&)> onLongPress, QWidget* parent = nullptr);

    const QStringList& urls() const { return m_urls; }
    // Whether the pictures are paged (two or more).
    bool hasPager() const { return m_urls.size() >= 2; }
    // The page position rounded to the nearest page; 0 without pager.
    int currentIndex() const;
    // The page position in pages (fractional while dragging).
    qreal pagePosition() const;
    ZoomableImage* page(int index) const;
    LoadingImage* picture() const;
    // The backdrop's opacity: 1 - slide distance / half the diagonal, within 0 and 1.
    qreal backdropOpacity() const;
    void showPicture(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Drag { none, swipe, slide, pan };

    qreal pageStride() const { return width() + kPageGap; }
    void ensurePages();
    void layoutPages();
    void longPress();
    void animateOffsetTo(qreal offset);

    QStringList m_urls;
    std::function<void(const QString&)> m_onLongPress;
    std::vector<QPointer<ZoomableImage>> m_pages;
    qreal m_offset = 0; // in pixels along the strip
    qreal m_slide = 0; // vertical slide of the picture shown
    const std::unique_ptr<OneShotTimer> m_longPress = OneShotTimer::create();
    QPoint m_pressAt;
    QPoint m_lastAt;
    qreal m_offsetAtPress = 0;
    bool m_longPressed = false;
    Drag m_drag = Drag::none;
    QVariantAnimation m_settle;
    QVariantAnimation m_slideBack;
};

} // namespace velmora_common
