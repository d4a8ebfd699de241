#include "components/common/custom_hover_tooltip.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The tip's box: rounded, dark and translucent, raised above the page.
class TipBox : public QWidget {
public:
    explicit TipBox(QWidget* window)
        : QWidget(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 60));
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x33, 0x33, 0x33, 0xE6));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

} // namespace

CustomHoverTooltip::CustomHoverTooltip(QWidget* child, QWidget* tipText, QPoint tipOffset, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_tipText(tipText)
    , m_tipOffset(tipOffset)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Kept hidden until the tip shows; the tip takes it over then.
    m_tipText->setParent(this);
    m_tipText->hide();
    setAttribute(Qt::WA_Hover);
}

CustomHoverTooltip::~CustomHoverTooltip()
{
    hideTip();
}

void CustomHoverTooltip::enterEvent(QEnterEvent* event)
{
    showTip();
    QWidget::enterEvent(event);
}

void CustomHoverTooltip::leaveEvent(QEvent* event)
{
    hideTip();
    QWidget::leaveEvent(event);
}

void CustomHoverTooltip::showTip()
{
    QWidget* top = window();
    if (m_tip || !top || top == this)
        return;
    auto* box = new TipBox(top);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 6, 10, 6);
    m_tipText->setParent(box);
    layout->addWidget(m_tipText);
    m_tipText->show();
    m_tip = box;
    box->adjustSize();
    placeTip();
    box->raise();
    box->show();
    // Follow the view while it moves; hide with it.
    for (QWidget* w = this; w && w != top; w = w->parentWidget())
        w->installEventFilter(this);
}

void CustomHoverTooltip::hideTip()
{
    if (!m_tip)
        return;
    for (QWidget* w = this; w && w != window(); w = w->parentWidget())
        w->removeEventFilter(this);
    m_tipText->hide();
    m_tipText->setParent(this);
    delete m_tip.data();
}

void CustomHoverTooltip::placeTip()
{
    if (!m_tip)
        return;
    m_tip->move(mapTo(window(), m_tipOffset));
    m_tip->setVisible(isVisible());
}

bool CustomHoverTooltip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeTip();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
