/*
 * Builds two containers for a conversation page: a bar holding two tap areas, and a frame that
 * stacks one widget over another. The bar moves its callbacks into its buttons, which run them on
 * a left-button release inside their bounds. Both containers fill their own background in
 * paintEvent, and their layouts make the widgets added to them their children.
 */
#include "widgets/chat/content/chat_page_parts.h"

#include "res/screen_adapt.h"
#include "widgets/image_view.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velmora_common {

namespace {

// A tap area of `padding` around an image; a release inside it taps.
class ToolboxButton : public QWidget {
public:
    ToolboxButton(const QString& image, int padding, std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(padding, padding, padding, padding);
        layout->addWidget(new ImageView(image, ScreenAdapt::w(40), ScreenAdapt::h(40)));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press keeps it from going on to the parent and brings the matching release
    // here, even when the pointer has left the button, hence the bounds check on release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // An empty callback is skipped, since calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

ChatMultiSelToolbox::ChatMultiSelToolbox(
    std::function<void()> onDelete, std::function<void()> onForward, QWidget* parent)
    : QWidget(parent)
{
    setMinimumHeight(qRound(ScreenAdapt::h(40)));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    m_delete = new ToolboxButton(
        QStringLiteral("assets/images/ic_multi_box_del.webp"), qRound(ScreenAdapt::h(12)), std::move(onDelete));
    m_forward = new ToolboxButton(QStringLiteral("assets/images/ic_multi_box_forward.webp"), 4, std::move(onForward));
    line->addWidget(m_delete);
    line->addWidget(m_forward);
    line->addStretch();
}

void ChatMultiSelToolbox::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(0xFFF6F6F6));
}

WaterMarkBgView::WaterMarkBgView(
    QString text, QColor backgroundColor, QWidget* child, QWidget* bottomView, QWidget* parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_background(backgroundColor)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Stretch 1 against 0 gives spare height to child, so a bottomView that grows takes its room
    // from child.
    column->addWidget(child, 1);
    column->addWidget(bottomView, 0);
}

void WaterMarkBgView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), m_background);
}

} // namespace velmora_common
