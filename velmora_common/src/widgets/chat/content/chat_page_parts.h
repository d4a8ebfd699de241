// Parts of a conversation page: the multi-select bar with its delete and forward buttons, and
// the page frame that holds the message list above the input area. Owned by the page.
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

namespace velmora_common {

class ImageView;

// A light grey bar, at least 40 h high, with the delete and forward buttons at its start; both
// are always active.
class ChatMultiSelToolbox : public QWidget {
    Q_OBJECT
public:
    ChatMultiSelToolbox(std::function<void()> onDelete, std::function<void()> onForward, QWidget* parent = nullptr);

    // The tap areas of the two buttons (each larger than its 40 w image).
    QWidget* deleteButton() const { return m_delete; }
    QWidget* forwardButton() const { return m_forward; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_delete;
    QWidget* m_forward;
};

// A box filled with `backgroundColor`: `child` centred in the height `bottomView` leaves, above
// `bottomView` at its natural height. The watermark text is kept and not drawn.
class WaterMarkBgView : public QWidget {
    Q_OBJECT
public:
    WaterMarkBgView(
        QString text, QColor backgroundColor, QWidget* child, QWidget* bottomView, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_background;
};

} // namespace velmora_common
