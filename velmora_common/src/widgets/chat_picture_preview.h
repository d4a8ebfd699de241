// The full-screen picture preview of a chat: one picture at a time, switched by a horizontal
// drag or the arrow keys when there are several; a tap or a vertical drag closes it, a long press
// asks to download the picture shown. Owned by the route that shows it.
#pragma once

#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace velmora_common {

class LoadingImage;

class ChatPicturePreview : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;
    static constexpr int kDragDistance = 80;

    // `index` is clamped into the list; `onDownload` gets the address of the picture shown.
    ChatPicturePreview(
        int index, QStringList urls, std::function<void(const QString&)> onDownload, QWidget* parent = nullptr);

    int currentIndex() const { return m_index; }
    const QStringList& urls() const { return m_urls; }
    LoadingImage* picture() const { return m_picture; }
    void showPicture(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QStringList m_urls;
    int m_index = 0;
    std::function<void(const QString&)> m_onDownload;
    LoadingImage* m_picture = nullptr;
    QTimer m_longPress;
    QPoint m_pressAt;
    bool m_longPressed = false;
};

} // namespace velmora_common
